/*
 * Looks for a demo library in a list of folders and, when none has one, runs a python3 script to
 * make it in the last folder. findOrMake either reports ready at once or goes on to make, which
 * starts the child process and returns. The outcome comes later through the process's signals,
 * mostly by way of makerFinished. process_ is the state they share: isMaking reads it, stop kills
 * it and the next make replaces it.
 */
#include "app/controller/DemoSongs.h"

#include "platform/core/AppBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(demoLog, "quavera.add")

QString tr(const char* text) {
    return QCoreApplication::translate("DemoSongs", text);
}
} // namespace

DemoSongs::DemoSongs(QStringList folders, Maker maker, Handlers handlers)
    : folders_(std::move(folders)), maker_(std::move(maker)), handlers_(std::move(handlers)) {}

std::unique_ptr<DemoSongs> DemoSongs::ofMainBundle(Handlers handlers) {
    const AppBundle& bundle = AppBundle::mainBundle();
    // Beside the application, as the run command makes it; then the user's own folder, the only
    // one written: the application's folder is not the user's, even when it can be written.
    QStringList folders{bundle.containerPath() + QStringLiteral("/demo"),
                        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/quavera/demo")};
    Maker maker{bundle.resourcePath() + QStringLiteral("/make_demo_library.py"),
                bundle.containerPath() + QStringLiteral("/bin/tta-encode")};
    return std::make_unique<DemoSongs>(std::move(folders), std::move(maker), std::move(handlers));
}

QString DemoSongs::libraryFileName() {
    return QStringLiteral("iTunes Music Library.xml");
}

bool DemoSongs::isMaking() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

void DemoSongs::findOrMake() {
    // A request during a run is dropped, so make never replaces a process that is still working;
    // the run under way reports for both.
    if (isMaking())
        return;
    // The first folder holding the file wins, and nothing but its existence is checked.
    for (const QString& folder : folders_)
        if (const QString file = folder + u'/' + libraryFileName(); QFileInfo::exists(file))
            return handlers_.ready(file);
    make();
}

void DemoSongs::stop() {
    // Killing ends the process as a crash, which makerFinished takes as a stop: makingEnded is
    // called, failed is not.
    if (process_)
        process_->kill();
}

void DemoSongs::make() {
    QString target = folders_.isEmpty() ? QString() : folders_.back();
    // mkpath also succeeds for a folder that already exists. An unusable folder clears target, so
    // it shares the failure below with an empty list.
    if (!target.isEmpty() && !(QDir().mkpath(target) && QFileInfo(target).isWritable()))
        target.clear();
    if (!QFileInfo::exists(maker_.script) || target.isEmpty())
        return handlers_.failed(tr("The demo songs cannot be made here"),
                                tr("Quavera needs its demo maker (%1) and a folder it can "
                                   "write to.")
                                    .arg(maker_.script));
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // target is captured by value because make has returned by the time the script ends.
    QObject::connect(process_.get(), &QProcess::finished,
                     [this, target](int exitCode, QProcess::ExitStatus status) {
                         makerFinished(target, exitCode, status);
                     });
    QObject::connect(process_.get(), &QProcess::errorOccurred, [this](QProcess::ProcessError e) {
        // Errors after a successful start, such as a kill, are followed by finished, which calls
        // makingEnded. A failed start has no finished signal, so it is called here.
        if (e != QProcess::FailedToStart)
            return;
        qCWarning(demoLog, "cannot start python3 to make the demo songs");
        handlers_.makingEnded();
    });
    handlers_.makingStarted();
    process_->start(QStringLiteral("python3"),
                    {maker_.script, target, QStringLiteral("--tta-encoder"), maker_.encoder});
}

void DemoSongs::makerFinished(const QString& folder, int exitCode, QProcess::ExitStatus status) {
    handlers_.makingEnded();
    const QString file = folder + u'/' + libraryFileName();
    // A clean exit is not enough: the library must also be there before it is reported.
    if (status == QProcess::NormalExit && exitCode == 0 && QFileInfo::exists(file))
        return handlers_.ready(file);
    if (status == QProcess::CrashExit)
        return; // stopped by the user
    handlers_.failed(tr("The demo songs could not be made"),
                     tr("Making them needs python3, espeak-ng, sox, lame, flac and ffmpeg; the "
                        "log names what failed."));
}

} // namespace quavera
