// Removable media: the eject action and the mount notifications.
#include "app/controller/Controller.h"
#include "platform/core/NotificationCenter.h"

#include <QAction>

namespace quavera {

void Controller::eject(QObject*) {
    removableMedia_.eject();
}

void Controller::mounted(const Notification&) {}
void Controller::unmounted(const Notification&) {}

void Controller::wireRemovableMedia() {
    mountWatcher_ =
        std::make_unique<MountWatcher>([this] { return mountTable_.mountedRemovableMedia(); },
                                       NotificationCenter::workspaceCenter());
    connect(menu.ejectDisc, &QAction::triggered, this, [this] { eject(menu.ejectDisc); });
}

} // namespace quavera
