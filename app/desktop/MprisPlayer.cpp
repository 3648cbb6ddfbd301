/*
 * Answers MPRIS calls and property reads by asking the player afresh, with nothing cached here.
 * Conversions between MPRIS values and the player's own go through the mpris functions. Seek and
 * SetPosition check that the song can be moved and then share moveTo, which performs the seek and
 * announces it.
 */
#include "app/desktop/MprisPlayer.h"

#include "app/desktop/MprisProperties.h"

#include <algorithm>
#include <cmath>

namespace quavera {

MprisPlayer::MprisPlayer(QObject* object, MediaPlayerControls& player)
    : QDBusAbstractAdaptor(object), player_(player) {}

QString MprisPlayer::playbackStatus() const {
    return mpris::playbackStatus(player_.playbackState());
}

QString MprisPlayer::loopStatus() const {
    return mpris::loopStatus(player_.repeat());
}

// A status with no counterpart in the player, such as "Track", leaves repeat as it was.
void MprisPlayer::setLoopStatus(const QString& status) {
    if (const auto repeat = mpris::repeatForLoopStatus(status))
        player_.setRepeat(*repeat);
}

bool MprisPlayer::shuffle() const {
    return player_.shuffle();
}

void MprisPlayer::setShuffle(bool on) {
    player_.setShuffle(on);
}

QVariantMap MprisPlayer::metadata() const {
    return mpris::metadata(player_);
}

double MprisPlayer::volume() const {
    return player_.volume();
}

void MprisPlayer::setVolume(double volume) {
    // NaN would pass through std::clamp unchanged, since every comparison with it is false.
    if (std::isnan(volume))
        return;
    player_.setVolumeLevel(float(std::clamp(volume, 0.0, 1.0)));
}

qlonglong MprisPlayer::position() const {
    return mpris::position(player_);
}

bool MprisPlayer::canControlSongs() const {
    return player_.hasShownSongs();
}

bool MprisPlayer::canSeek() const {
    return mpris::canSeek(player_);
}

void MprisPlayer::Next() {
    player_.nextSong();
}

void MprisPlayer::Previous() {
    player_.prevSong();
}

void MprisPlayer::Pause() {
    if (player_.playbackState() == PlaybackState::Playing)
        player_.play_pause();
}

void MprisPlayer::PlayPause() {
    player_.play_pause();
}

void MprisPlayer::Stop() {
    player_.stop();
}

void MprisPlayer::Play() {
    // The player offers a toggle, so Play on a playing song must do nothing rather than pause it.
    if (player_.playbackState() != PlaybackState::Playing)
        player_.play_pause();
}

// At 170 s of a 180 s song, +15 s goes to the next song, +10 s to the very end, and -200 s to 0.
// The comparisons avoid adding a huge Offset to the position, which could overflow.
void MprisPlayer::Seek(qlonglong Offset) {
    if (!canSeek())
        return;
    const qlonglong now = position();
    // Past the end is the next song, as the end of a song is; before the start, the start.
    if (Offset > mpris::length(player_) - now) {
        player_.nextSong();
        return;
    }
    moveTo(Offset < -now ? 0 : now + Offset);
}

void MprisPlayer::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    // A request meant for a song that is no longer current is stale.
    if (!canSeek() || TrackId != mpris::trackId(player_.currentSong()) || Position < 0 ||
        Position > mpris::length(player_))
        return;
    moveTo(Position);
}

void MprisPlayer::OpenUri(const QString& Uri) {
    if (const auto path = mpris::localFileOfUri(Uri))
        player_.openFiles({*path});
}

void MprisPlayer::moveTo(qlonglong microseconds) {
    player_.seekTo(mpris::toMovieTime(microseconds, player_.timeScale()));
    // Reports the position read back from the player, since converting to movie units rounds.
    Q_EMIT Seeked(position());
}

} // namespace quavera
