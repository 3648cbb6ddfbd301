#pragma once

#include "app/playback/media/MountInfo.h"

#include <QFile>
#include <QObject>
#include <QStringList>
#include <functional>

class QSocketNotifier;

namespace quavera {

class NotificationCenter;

// Announces volumes coming and going on the workspace centre: the kernel wakes
// a reader of mountinfo with POLLPRI whenever the mount table changes, and the
// watcher compares the mount points it is given before and after.
class MountWatcher : public QObject {
    Q_OBJECT
public:
    using MountPoints = std::function<QStringList()>;

    MountWatcher(MountPoints mountPoints, NotificationCenter& center,
                 const QString& mountInfoPath = QString::fromLatin1(kProcMountInfo),
                 QObject* parent = nullptr);

    bool isWatching() const { return notifier_ != nullptr; }
    // Posts a mount notice for each new mount point and an unmount notice for
    // each one gone since the last look.
    void check();

private:
    MountPoints mountPoints_;
    NotificationCenter& center_;
    QStringList known_;
    QFile table_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace quavera
