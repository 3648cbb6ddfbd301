// The player's actions as the controls and notifications send them; the work
// is the player's.
#include "app/controller/Controller.h"
#include "app/ui/MyTableView.h"
#include "platform/widgets/Tag.h"

namespace quavera {

void Controller::playSelected(QObject* sender) {
    player.playSelected(sender == mainList ? &playerControls.mainList : nullptr);
}

void Controller::play_pause(QObject*) {
    player.play_pause();
}

void Controller::nextSong(QObject*) {
    player.nextSong();
}

void Controller::prevSong(QObject*) {
    player.prevSong();
}

void Controller::setMovieTime(QObject*) {
    player.setMovieTime();
}

void Controller::setMovieTimeM(QObject*) {
    player.setMovieTimeM();
}

void Controller::changeVolume(QObject* sender) {
    MySlider* const slider = qobject_cast<MySlider*>(sender);
    if (slider)
        player.changeVolume(SliderView(slider));
}

void Controller::changeDirection(QObject*) {
    player.changeDirection();
}

void Controller::suVolume(QObject* sender) {
    player.suVolume(tagOf(sender));
}

void Controller::LaunchPlugIn(const QString& name) {
    decoders.LaunchPlugIn(name, player.song() ? player.song()->properties().fpath : std::string());
}

} // namespace quavera
