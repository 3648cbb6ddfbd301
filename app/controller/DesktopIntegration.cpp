/*
 * Lets the desktop query and drive the player. ControllerMediaControls keeps no playback state of
 * its own: queries read the controller's player and library, and commands are passed on to the
 * controller, its player or the play queue. What it does keep is the cover file of the last song
 * asked about. DesktopIntegration owns that object and hands the same one to MPRIS, the media keys
 * and the notifier.
 */
#include "app/controller/DesktopIntegration.h"

#include "app/controller/Controller.h"
#include "app/controller/MusicAdder.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace quavera {

namespace {

std::optional<std::int64_t> wholeNumber(const Number& n) {
    if (!n.isReal())
        return n.integer();
    const double d = n.real();
    // The limit lies just under 2^63, about 9.22e18, past which the cast below is undefined. NaN
    // fails the first test, since it never equals itself, and infinity the second.
    if (std::trunc(d) != d || std::abs(d) >= 9.2e18)
        return std::nullopt;
    return static_cast<std::int64_t>(d);
}

// Large enough for a notification's or a desktop player widget's picture.
constexpr int kCoverSide = 256;

} // namespace

PlaybackState ControllerMediaControls::playbackState() const {
    if (c_.player().playing())
        return PlaybackState::Playing;
    return c_.player().paused() ? PlaybackState::Paused : PlaybackState::Stopped;
}

std::optional<SongInfo> ControllerMediaControls::currentSong() const {
    if (!c_.player().song())
        return std::nullopt;
    return infoOf(*c_.player().song());
}

SongInfo ControllerMediaControls::infoOf(const SongObj& record) const {
    const SongProperties& p = record.properties();
    SongInfo song;
    song.name = QString::fromStdString(p.name);
    song.artist = QString::fromStdString(p.artist);
    song.album = QString::fromStdString(p.album);
    song.fpath = QString::fromStdString(p.fpath);
    // An unusable track ID stays absent, while an unusable time becomes 0.
    song.trackID = wholeNumber(p.trackID);
    song.rating = p.rating.real();
    song.timeMs = wholeNumber(p.time).value_or(0);
    song.artPath = coverFileOf(song.fpath);
    return song;
}

bool ControllerMediaControls::hasShownSongs() const {
    return !c_.library().records().empty();
}

std::int32_t ControllerMediaControls::movieTime() const {
    return c_.player().movieTime();
}

std::int32_t ControllerMediaControls::movieDuration() const {
    return c_.player().movieDuration();
}

std::int32_t ControllerMediaControls::timeScale() const {
    return c_.player().timeScale();
}

float ControllerMediaControls::volume() const {
    return c_.player().volume();
}

bool ControllerMediaControls::shuffle() const {
    return c_.player().shuffle();
}

bool ControllerMediaControls::repeat() const {
    return c_.player().repeat();
}

void ControllerMediaControls::play_pause() {
    c_.play_pause(nullptr);
}

void ControllerMediaControls::nextSong() {
    c_.nextSong(nullptr);
}

void ControllerMediaControls::prevSong() {
    c_.prevSong(nullptr);
}

void ControllerMediaControls::stop() {
    c_.player().stopAndStayStopped();
}

void ControllerMediaControls::seekTo(std::int32_t time) {
    c_.player().seekTo(time);
}

void ControllerMediaControls::setVolumeLevel(float volume) {
    c_.player().setVolumeLevel(volume);
}

void ControllerMediaControls::setShuffle(bool on) {
    c_.player().setShuffle(on);
}

void ControllerMediaControls::setRepeat(bool on) {
    c_.player().setRepeat(on);
}

QString ControllerMediaControls::coverFileOf(const QString& songPath) const {
    // The path is noted before the lookup, so a song without a cover is remembered too, as an
    // empty string, and is not looked up again until another path is asked for. Only one song is
    // held: trackList, which asks for each song in turn, leaves the last one here.
    if (songPath != coveredSong_) {
        coveredSong_ = songPath;
        const auto file = covers_.scaledCoverFile(songPath.toStdString(), kCoverSide);
        coverFile_ = file ? QString::fromStdString(file->string()) : QString();
    }
    return coverFile_;
}

void ControllerMediaControls::openFiles(const QStringList& paths) {
    c_.openFiles(paths);
}

std::vector<SongInfo> ControllerMediaControls::trackList() const {
    std::vector<SongInfo> list;
    // The current song, when there is one, takes index 0, so the queue's position 0 is then index
    // 1 of this list.
    if (c_.player().song())
        list.push_back(infoOf(*c_.player().song()));
    for (const SongRef& queued : c_.player().queue().upNext())
        list.push_back(infoOf(*queued));
    return list;
}

bool ControllerMediaControls::queueFile(const QString& path, int position, bool play) {
    // One path may yield several songs, or none, in which case the queue is left alone.
    const SongList songs = c_.musicAdder().open({path});
    if (songs.empty())
        return false;
    // A song new to the library may have made it a playlist of its own.
    c_.sourceList->reloadData();
    c_.mainList->reloadData();
    PlayQueue& queue = c_.player().queue();
    // Taken before the songs are added, as it is both the index of the first new one and the
    // furthest place they can move to. With three songs queued and two added, end is 3, added is
    // {3, 4}, and a position of 10 is clamped to 3.
    const int end = int(queue.upNext().size());
    queue.playLater(songs);
    std::vector<int> added(songs.size());
    std::iota(added.begin(), added.end(), end);
    queue.move(std::move(added), std::clamp(position, 0, end));
    if (play)
        c_.player().playQueuedAt(position);
    return true;
}

void ControllerMediaControls::removeQueued(int position) {
    c_.player().queue().remove({position});
}

void ControllerMediaControls::playQueued(int position) {
    c_.player().playQueuedAt(position);
}

bool ControllerMediaControls::hasFocus() const {
    // Qt gives null here when none of this application's windows is active.
    return QApplication::activeWindow() != nullptr;
}

void ControllerMediaControls::raise() {
    // The small window is preferred while it is visible; the cast gives both branches one pointer
    // type.
    QWidget* window = c_.smallWindow && c_.smallWindow->isVisible()
                          ? c_.smallWindow
                          : static_cast<QWidget*>(c_.mainWindow);
    window->show();
    window->raise();
    window->activateWindow();
}

void ControllerMediaControls::quit() {
    QCoreApplication::quit();
}

// controls_ is declared first in the class, so it is built before the members that are given it
// and destroyed after them. The lambda asks the controller on each call, so a changed notification
// preference needs no restart; the controller must outlive this object.
DesktopIntegration::DesktopIntegration(Controller& controller)
    : controls_(controller),
      notifier_(controls_, [&controller] { return controller.songNotificationsEnabled(); }) {
    mpris_.start();
    notifier_.start();
    // A filter on the application object sees the events of all its widgets, so the keys work
    // whichever window has the focus.
    qApp->installEventFilter(&keys_);
}

DesktopIntegration::~DesktopIntegration() {
    // Taken off before the members are destroyed, so that no event reaches keys_ during teardown.
    qApp->removeEventFilter(&keys_);
}

} // namespace quavera
