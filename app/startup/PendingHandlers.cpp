// Handlers whose work belongs to subsystems not yet wired to the controller.
// Each moves to its subsystem's file when that subsystem arrives.
#include "app/startup/Controller.h"

namespace quavera {

void Controller::loadLibrary() {}
void Controller::showList(QObject*) {}
void Controller::showListForNotification(const Notification&) {}
void Controller::doubleClickOnSource(QObject*) {}
void Controller::search(QObject*) {}
void Controller::removeRecord(const Notification&) {}

void Controller::playSelected(QObject*) {}
void Controller::play_pause(QObject*) {}
void Controller::nextSong(QObject*) {}
void Controller::prevSong(QObject*) {}
void Controller::setMovieTime(QObject*) {}
void Controller::setMovieTimeM(QObject*) {}
void Controller::changeVolume(QObject*) {}
void Controller::changeDirection(QObject*) {}

int Controller::numberOfRowsInTableView(const MyTableView*) const {
    return 0;
}

QVariant Controller::objectValueForTableColumn(const MyTableView*, const TableColumn&, int) const {
    return {};
}

void Controller::setObjectValue(MyTableView*, const QVariant&, const TableColumn&, int) {}

} // namespace quavera
