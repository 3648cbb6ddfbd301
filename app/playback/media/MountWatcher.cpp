/*
 * Keeps the last known list of mount points and posts notices for the differences whenever the
 * open mount table signals a change.
 */
#include "app/playback/media/MountWatcher.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"

#include <QSocketNotifier>

namespace quavera {

// The initializer of known_ calls mountPoints_, so mountPoints_ must stay declared before it. This
// first list is the baseline: volumes already mounted cause no notice.
MountWatcher::MountWatcher(MountPoints mountPoints, NotificationCenter& center,
                           const QString& mountInfoPath, QObject* parent)
    : QObject(parent), mountPoints_(std::move(mountPoints)), center_(center),
      known_(mountPoints_()), table_(mountInfoPath) {
    if (!table_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    // Polling the open table reports a change once and then rests until the next.
    notifier_ = new QSocketNotifier(table_.handle(), QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, &MountWatcher::check);
}

void MountWatcher::check() {
    const QStringList now = mountPoints_();
    QStringList gone = known_;
    QStringList added;
    // removeOne takes out one match at a time, so a path mounted twice and then once leaves one
    // entry in `gone`.
    for (const QString& mountPoint : now)
        if (!gone.removeOne(mountPoint))
            added << mountPoint;
    // Updated before posting, so an observer that calls check() again does not announce the same
    // changes twice.
    known_ = now;
    for (qsizetype i = 0; i < added.size(); ++i)
        center_.post(notifications::NSWorkspaceDidMountNotification);
    for (qsizetype i = 0; i < gone.size(); ++i)
        center_.post(notifications::NSWorkspaceDidUnmountNotification);
}

} // namespace quavera
