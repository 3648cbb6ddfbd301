/*
 * Translates media key presses into player operations and swallows them. eventFilter passes a
 * fresh press to press(), which maps the key through commandFor and acts on the player; other keys
 * travel on to their window. A repeat of a held media key is swallowed too, but runs no command.
 */
#include "app/desktop/MediaKeys.h"

#include <QKeyEvent>

namespace quavera {

namespace {

enum class Command { None, PlayPause, Pause, Next, Previous, Stop };

Command commandFor(int key) {
    switch (key) {
    // Most keyboards have one play key, which toggles.
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        return Command::PlayPause;
    case Qt::Key_MediaPause:
        return Command::Pause;
    case Qt::Key_MediaNext:
        return Command::Next;
    case Qt::Key_MediaPrevious:
        return Command::Previous;
    case Qt::Key_MediaStop:
        return Command::Stop;
    default:
        return Command::None;
    }
}

} // namespace

MediaKeys::MediaKeys(MediaPlayerControls& player, QObject* parent)
    : QObject(parent), player_(player) {}

bool MediaKeys::press(int key) {
    switch (commandFor(key)) {
    case Command::None:
        return false;
    case Command::PlayPause:
        player_.play_pause();
        break;
    case Command::Pause:
        // play_pause toggles, so without this check a pause key would start a paused or stopped
        // player. The key still counts as handled when nothing happens.
        if (player_.playbackState() == PlaybackState::Playing)
            player_.play_pause();
        break;
    case Command::Next:
        player_.nextSong();
        break;
    case Command::Previous:
        player_.prevSong();
        break;
    case Command::Stop:
        player_.stop();
        break;
    }
    return true;
}

bool MediaKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // The cast relies on the type check above: a KeyPress event is a QKeyEvent.
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held key repeats, yet it is one press.
    if (key->isAutoRepeat())
        return commandFor(key->key()) != Command::None;
    return press(key->key());
}

} // namespace quavera
