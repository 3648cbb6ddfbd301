/*
 * Asks the file manager over D-Bus to show a file and falls back to opening its folder. The
 * fallback runs at once when there is no bus, or later from the event loop when the call fails, so
 * the caller gets no result either way.
 */
#include "app/desktop/ShowInFiles.h"

#include "app/desktop/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace quavera {

namespace {

void openFolder(const QString& path, const ProgramStarter& start) {
    // Passes the containing folder, not the file: /music/a.ogg opens /music, as xdg-open on the
    // file itself would launch it.
    const QStringList arguments{QFileInfo(path).absolutePath()};
    if (start)
        start(QStringLiteral("xdg-open"), arguments);
    else
        QProcess::startDetached(QStringLiteral("xdg-open"), arguments);
}

} // namespace

void showInFiles(const QString& path, const ProgramStarter& start) {
    const std::optional<QString> address = sessionBusAddress();
    // Without an address, the empty name gives an unconnected object, so one isConnected() check
    // covers both failures.
    const QDBusConnection bus =
        address ? QDBusConnection::connectToBus(*address, QStringLiteral("quavera-file-manager"))
                : QDBusConnection(QString());
    if (!bus.isConnected()) {
        openFolder(path, start);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Asked without waiting, so a slow file manager never holds up the window; with none on
    // the bus the answer is an error, and the folder is opened instead.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // The answer comes after showInFiles has returned, so path and start are captured by value.
    // The watcher has no parent and must delete itself.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [path, start](QDBusPendingCallWatcher* finished) {
                         if (finished->isError())
                             openFolder(path, start);
                         finished->deleteLater();
                     });
}

} // namespace quavera
