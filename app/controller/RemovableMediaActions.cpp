// Removable media: the eject action and the mount notifications.
#include "app/controller/Controller.h"
#include "platform/core/NotificationCenter.h"

#include <QAction>

namespace quavera {

void Controller::eject(QObject*) {
    removableMedia_.eject();
}

// Songs on a disk that came or went are there, or missing, now.
void Controller::mounted(const Notification&) {
    missingSongs_.check(library_.fullArray());
}

void Controller::unmounted(const Notification&) {
    missingSongs_.check(library_.fullArray());
}

void Controller::wireRemovableMedia() {
    mountWatcher_ =
        std::make_unique<MountWatcher>([this] { return mountTable_.mountedRemovableMedia(); },
                                       NotificationCenter::workspaceCenter());
    connect(menu.ejectDisc, &QAction::triggered, this, [this] { eject(menu.ejectDisc); });
}

} // namespace quavera
