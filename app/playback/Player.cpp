#include "app/playback/Player.h"

#include "platform/core/ImageNames.h"

#include <QObject>
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace quavera {

namespace {

std::string lowercaseExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

} // namespace

void Player::DeleteLater::operator()(QTimer* timer) const {
    timer->stop();
    timer->deleteLater();
}

Player::Player(PlayerOutlets& outlets, SongList& records, MovieOpener& movies, SongDecoder& decoder)
    : o_(outlets), records_(records), movies_(movies), decoder_(decoder) {}

Player::~Player() = default;

int32_t Player::count() const {
    return int32_t(records_.size());
}

void Player::setStatusImage(std::string_view imageName) {
    if (song_)
        song_->properties().i = Image{std::string(imageName)};
}

int32_t Player::indexOfSong() const {
    const auto found = std::find(records_.begin(), records_.end(), song_);
    return found == records_.end() ? -1 : int32_t(found - records_.begin());
}

Player::Timer Player::schedule(int milliseconds, void (Player::*operation)()) {
    Timer scheduled(new QTimer);
    scheduled->setInterval(milliseconds);
    QObject::connect(scheduled.get(), &QTimer::timeout,
                     [this, operation] { (this->*operation)(); });
    scheduled->start();
    return scheduled;
}

void Player::startRecordAt(int32_t row) {
    song_ = records_[size_t(row)];
    play(song_->properties().fpath, song_->properties().name);
}

void Player::play(const std::string& path, const std::string& theSongName) {
    if (playing_)
        stop();
    const std::string file =
        lowercaseExtension(path) == "tta" ? decoder_.decodedFileFor(path) : path;
    audioPlayer_.setMovie(movies_.open(file));
    audioPlayer_.setVolume(volume_);
    audioPlayer_.start();
    o_.playButton->setImage(images::pausenew);
    o_.playButtonM->setImage(images::pausenew);
    for (SliderControl* position : {o_.slider, o_.sliderM}) {
        position->setHidden(false);
        position->setMaxValue(double(movieDuration()));
    }
    paused_ = 0;
    playing_ = 1;
    cSR_ = indexOfSong();
    o_.playButtonM->setEnabled(true);
    o_.songTextM->setStringValue(theSongName);
    o_.songTextM->setHidden(false);
    o_.playButton->setEnabled(true);
    o_.screenLogo->setHidden(true);
    o_.songText->setStringValue(theSongName);
    o_.songText->setHidden(false);
    o_.currentSongMI->setAttributedTitle(theSongName + " - " +
                                         (song_ ? song_->properties().artist : std::string()));
    timeTick_ = schedule(1000, &Player::refreshTime);
    setStatusImage(images::VolumeHigh);
    o_.mainList->reloadData();
    timer_ = schedule(100, &Player::tick);
    o_.mainList->scrollRowToVisible(indexOfSong());
}

void Player::playSelected(const TableControl* sender) {
    if (sender == o_.mainList && o_.mainList->clickedRow() == -1)
        return;
    if (records_.empty())
        return;
    if (o_.mainList->numberOfSelectedRows() == 0)
        o_.mainList->selectRow(0, false);
    if (song_) {
        setStatusImage({});
        o_.mainList->reloadData();
    }
    const int row = o_.mainList->selectedRow();
    if (row >= 0 && row < count())
        startRecordAt(row);
}

void Player::play_pause() {
    if (records_.empty())
        return;
    if (playing_) {
        audioPlayer_.stop();
        o_.playButtonM->setImage(images::play);
        o_.playButtonM->setAlternateImage(images::play_blue);
        o_.playButton->setImage(images::play);
        paused_ = 1;
        playing_ = 0;
        setStatusImage(images::VolumeLow);
        o_.mainList->reloadData();
        o_.playButton->setEnabled(true);
    } else if (paused_) {
        audioPlayer_.start();
        setStatusImage(images::VolumeHigh);
        o_.mainList->reloadData();
        o_.playButton->setEnabled(true);
        o_.playButtonM->setImage(images::pausenew);
        o_.playButton->setImage(images::pausenew);
        playing_ = 1;
        paused_ = 0;
    } else {
        if (o_.mainList->numberOfSelectedRows() == 0)
            o_.mainList->selectRow(0, false);
        const int row = o_.mainList->selectedRow();
        if (row >= 0 && row < count())
            startRecordAt(row);
    }
}

void Player::stop() {
    setStatusImage({});
    o_.mainList->reloadData();
    audioPlayer_.stop();
    audioPlayer_.setMovie(nullptr);
    playing_ = 0;
    paused_ = 0;
}

void Player::stopAndStayStopped() {
    timer_.reset();
    stop();
}

void Player::nextSong() {
    setStatusImage({});
    const uint32_t n = uint32_t(count());
    if (n == 0)
        return;
    if (o_.bShuffle->state() == 1)
        cSR_ = int32_t(uint32_t(std::rand()) % n);
    else
        cSR_ = int32_t(uint32_t(cSR_) + 1u);
    // Unsigned: a position past the end and a negative one both lead to the first song.
    if (uint32_t(cSR_) >= n)
        cSR_ = 0;
    startRecordAt(cSR_);
}

void Player::prevSong() {
    setStatusImage({});
    const int32_t n = count();
    if (n == 0)
        return;
    if (o_.bShuffle->state() == 1)
        cSR_ = int32_t(uint32_t(std::rand()) % uint32_t(n));
    else
        cSR_ = int32_t(uint32_t(cSR_) - 1u);
    if (cSR_ < 0 || cSR_ >= n)
        cSR_ = n - 1;
    startRecordAt(cSR_);
}

bool Player::songEnded() {
    timer_.reset();
    stop();
    // Only the position decides the end of the list, shuffle or not.
    if (cSR_ != count() - 1) {
        nextSong();
        return true;
    }
    if (o_.bRepeat->state() == 1)
        nextSong();
    return false;
}

void Player::tick() {
    if (audioPlayer_.isDone() && songEnded())
        return;
    const int32_t now = movieTime();
    o_.slider->setIntValue(now);
    o_.sliderM->setIntValue(now);
}

int Player::copyRecentSamples(float* stereoOut, int frames, int* sampleRate) const {
    return movies_.copyRecentSamples(stereoOut, frames, sampleRate);
}

} // namespace quavera
