#include "app/controller/DesktopIntegration.h"

#include "app/controller/Controller.h"
#include "app/ui/MyWindow.h"

#include <QApplication>
#include <cmath>

namespace quavera {

namespace {

std::optional<std::int64_t> wholeNumber(const Number& n) {
    if (!n.isReal())
        return n.integer();
    const double d = n.real();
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
    const SongProperties& p = c_.player().song()->properties();
    SongInfo song;
    song.name = QString::fromStdString(p.name);
    song.artist = QString::fromStdString(p.artist);
    song.album = QString::fromStdString(p.album);
    song.fpath = QString::fromStdString(p.fpath);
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

bool ControllerMediaControls::hasFocus() const {
    return QApplication::activeWindow() != nullptr;
}

void ControllerMediaControls::raise() {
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

DesktopIntegration::DesktopIntegration(Controller& controller)
    : controls_(controller),
      notifier_(controls_, [&controller] { return controller.songNotificationsEnabled(); }) {
    mpris_.start();
    notifier_.start();
    qApp->installEventFilter(&keys_);
}

DesktopIntegration::~DesktopIntegration() {
    qApp->removeEventFilter(&keys_);
}

} // namespace quavera
