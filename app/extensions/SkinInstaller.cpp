/*
 * Replaces the application's own images with those of a bundle the user picks, then restarts the
 * application. install runs the steps in order: choose, confirm, collect the images, copy them,
 * and only when no copy failed go on to the restart. The restart starts a relauncher script before
 * this process ends, because the script needs this process's id and start time to wait for it.
 * Backing out of the panel or the confirmation leaves the files untouched.
 */
#include "app/extensions/SkinInstaller.h"

#include "app/extensions/ChildProcess.h"
#include "platform/core/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quavera {

// Spellings count as separate types: a skin's logo.tif replaces logo.tif but never logo.tiff.
const QStringList SkinInstaller::kImageTypes = {QStringLiteral("tif"), QStringLiteral("png"),
                                                QStringLiteral("tiff")};

namespace {
bool isSkinBundle(const QString& path) {
    const QFileInfo info(path);
    // suffix() is the text after the last dot, so "Dark.v2.bundle" passes, while "Dark.BUNDLE"
    // does not because the comparison is case-sensitive.
    return info.isDir() && info.suffix() == QLatin1String("bundle");
}
} // namespace

// Both hooks start with the real actions, so only a caller that wants other behaviour has to set
// them. quit() merely asks the event loop to end and returns to its caller.
SkinInstaller::SkinInstaller(AppBundle bundle)
    : startRelauncher(spawnDetached), terminate([] { QCoreApplication::quit(); }),
      bundle_(std::move(bundle)) {}

void SkinInstaller::install(QObject*) {
    OpenPanelRequest panel;
    panel.canChooseDirectories = true; // a skin bundle is a folder
    panel.allowedTypes = {QStringLiteral("bundle")};
    const std::optional<QStringList> chosen = Dialogs::shared().runOpenPanel(panel);
    // The panel may let any folder through; only a bundle is a skin.
    if (!chosen || chosen->isEmpty() || !isSkinBundle(chosen->constFirst()))
        return;
    if (!showAlertToMakeSureToInstallNow())
        return;
    const QStringList failures = copyImages(skinImages(chosen->constFirst()));
    // A failed copy leaves the old image; restarting would only hide that.
    if (!failures.isEmpty()) {
        showInstallFailed(failures);
        return;
    }
    showAlertThatInstallIsFinished();
}

QStringList SkinInstaller::skinImages(const QString& skinPath) {
    // Made absolute here even when skinPath is relative, because copyImages hands these paths to
    // cp as they are.
    const QDir resources(QFileInfo(skinPath).absoluteFilePath() + QStringLiteral("/Resources"));
    QStringList images;
    for (const QString& type : kImageTypes) {
        const QFileInfoList files = resources.entryInfoList(
            {QStringLiteral("*.") + type}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& file : files)
            if (file.suffix() == type) // the name filter ignores case; types do not
                images << file.absoluteFilePath();
    }
    return images;
}

// A failed copy does not stop the loop, so the returned list names each image that failed, not
// just the first. An image the application lacks is skipped and does not count as a failure, so a
// skin cannot add new files.
QStringList SkinInstaller::copyImages(const QStringList& images) const {
    QStringList failures;
    for (const QString& image : images) {
        const QFileInfo info(image);
        // Puts the file name together again from its two parts: "play.on.png" gives "play.on" and
        // "png", so only the last dot separates the type.
        const QString resource =
            bundle_.resourcePath() + u'/' + info.completeBaseName() + u'.' + info.suffix();
        if (!QFileInfo(resource).isFile())
            continue; // the application has no such image
        // Both paths are absolute, so cp never reads either as an option.
        const ChildResult copy = runAndWait(QStringLiteral("/bin/cp"), {image, resource});
        if (!copy.succeeded)
            failures << info.fileName() + QStringLiteral(": ") + copy.errorText;
    }
    return failures;
}

bool SkinInstaller::showAlertToMakeSureToInstallNow() {
    AlertRequest request;
    request.style = AlertStyle::Informational;
    request.messageText =
        QStringLiteral("Quavera will need to restart after the skin is installed.");
    request.informativeText =
        QStringLiteral("Quavera will need to restart after the skin that you have selected is "
                       "installed. You can cancel installing the skin, or you can continue.");
    request.buttons = {QStringLiteral("Continue"), QStringLiteral("Cancel")};
    // Buttons count from 0 in the order listed, so only Continue lets the install go on; the order
    // of the list above must not change without this test.
    return Dialogs::shared().runAlert(request) == 0;
}

void SkinInstaller::showAlertThatInstallIsFinished() {
    AlertRequest request;
    request.style = AlertStyle::Informational;
    request.messageText = QStringLiteral("Quavera needs to be restarted.");
    request.informativeText = QStringLiteral("Quavera needs to be restarted to finish installing "
                                             "the skin. Quavera will automatically restart.");
    request.buttons = {QStringLiteral("Restart Quavera")};
    Dialogs::shared().runAlert(request);

    const QString relauncher = bundle_.resourcePath() + QStringLiteral("/relauncher.sh");
    // The script waits for this very process to end, named by id and start time.
    const qint64 self = QCoreApplication::applicationPid();
    const QString selfStarted = processStartTime(self);
    // The start time is tested first, so no relauncher is started when the process it should wait
    // for cannot be fully named. Either failure leads to the warning and leaves the application
    // running.
    if (selfStarted.isEmpty() ||
        !startRelauncher(relauncher, {bundle_.bundlePath(), QString::number(self), selfStarted})) {
        // Ending now would leave the user with no Quavera at all.
        AlertRequest failed;
        failed.style = AlertStyle::Warning;
        failed.messageText = QStringLiteral("Quavera could not restart itself.");
        failed.informativeText =
            QStringLiteral("The skin is installed. Quit Quavera and open it again to see it.");
        failed.buttons = {QStringLiteral("OK")};
        Dialogs::shared().runAlert(failed);
        return;
    }
    // Reached only once the relauncher has started; ending earlier would leave nothing to open the
    // application again.
    terminate();
}

void SkinInstaller::showInstallFailed(const QStringList& failures) const {
    AlertRequest request;
    request.style = AlertStyle::Warning;
    request.messageText = QStringLiteral("The skin could not be installed.");
    request.informativeText =
        QStringLiteral("These images could not be installed:\n") + failures.join(u'\n');
    request.buttons = {QStringLiteral("OK")};
    Dialogs::shared().runAlert(request);
}

} // namespace quavera
