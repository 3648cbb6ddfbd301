// Handlers whose work belongs to subsystems not yet wired to the controller.
// Each moves to its subsystem's file when that subsystem arrives.
#include "app/startup/Controller.h"

namespace quavera {

void Controller::playSelected(QObject*) {}
void Controller::play_pause(QObject*) {}
void Controller::nextSong(QObject*) {}
void Controller::prevSong(QObject*) {}
void Controller::setMovieTime(QObject*) {}
void Controller::setMovieTimeM(QObject*) {}
void Controller::changeVolume(QObject*) {}
void Controller::changeDirection(QObject*) {}

} // namespace quavera
