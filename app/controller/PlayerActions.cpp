// The player's actions as the controls and notifications send them; the work
// is the player's.
#include "app/controller/Controller.h"
#include "app/ui/MyTableView.h"
#include "platform/widgets/Tag.h"

namespace quavera {

// Only the main list itself is passed on as a table. openFiles() sends null, so the player then
// gets no table.
void Controller::playSelected(QObject* sender) {
    player_.playSelected(sender == mainList ? &playerControls_.mainList : nullptr);
}

void Controller::play_pause(QObject*) {
    player_.play_pause();
}

void Controller::nextSong(QObject*) {
    player_.nextSong();
}

void Controller::prevSong(QObject*) {
    player_.prevSong();
}

void Controller::setMovieTime(QObject*) {
    player_.setMovieTime();
}

void Controller::setMovieTimeM(QObject*) {
    player_.setMovieTimeM();
}

void Controller::changeVolume(QObject* sender) {
    // Null for a sender that is no MySlider, and the volume is then left alone. SliderView refers
    // to this local pointer, so the view must not be kept beyond the call.
    MySlider* const slider = qobject_cast<MySlider*>(sender);
    if (slider)
        player_.changeVolume(SliderView(slider));
}

void Controller::changeDirection(QObject*) {
    player_.changeDirection();
}

void Controller::suVolume(QObject* sender) {
    player_.suVolume(tagOf(sender));
}

} // namespace quavera
