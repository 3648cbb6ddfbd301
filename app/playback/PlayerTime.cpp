// Time display, seeking and volume: the player's operations around the loaded movie.
#include "app/playback/Player.h"

#include <algorithm>
#include <cmath>

namespace quavera {

namespace {

void setBoth(SliderControl* main, SliderControl* mini, int value) {
    main->setIntValue(value);
    mini->setIntValue(value);
}

} // namespace

int32_t Player::movieTime() const {
    return audioPlayer_.time();
}

int32_t Player::movieDuration() const {
    return audioPlayer_.duration();
}

int32_t Player::timeScale() const {
    return audioPlayer_.timeScale();
}

int32_t Player::timeAsSec() const {
    const int32_t scale = timeScale();
    return scale == 0 ? 0 : movieTime() / scale;
}

std::string Player::timeScaleAsString() const {
    return std::to_string(timeScale());
}

std::string Player::makeTime(int32_t n) {
    return n <= 9 ? "0" + std::to_string(n) : std::to_string(n);
}

void Player::refreshTime() {
    const int32_t t = movieTime();
    const int32_t s = timeScale();
    // Without a movie there is no time scale to divide by.
    if (s == 0) {
        o_.songTime->setStringValue("00:00");
        return;
    }
    const bool remaining = isDirection_ != 0;
    const int32_t seconds = remaining ? (movieDuration() - t) / s : t / s;
    // A minus sign tells the time still to play from the time played.
    o_.songTime->setStringValue((remaining ? "\u2212" : "") + makeTime(seconds / 60) + ":" +
                                makeTime(seconds % 60));
}

void Player::changeDirection() {
    isDirection_ = isDirection_ == 0 ? 1 : 0;
}

void Player::seekTo(int32_t frames) {
    audioPlayer_.setTime(frames);
    audioPlayer_.task();
    if (seeked_ && audioPlayer_.movie())
        seeked_(movieTime());
}

void Player::setMovieTime() {
    seekTo(o_.slider->intValue());
}

void Player::setMovieTimeM() {
    seekTo(o_.sliderM->intValue());
}

void Player::applyVolume(float level, int sliderValue) {
    volume_ = level;
    audioPlayer_.setVolume(level);
    setBoth(o_.volumeControll, o_.volumeControllM, sliderValue);
}

void Player::setVolumeLevel(float level) {
    applyVolume(level, int(std::lround(level * 100.0f)));
}

// The sliders rest on the sender's whole value, truncated, while the volume
// keeps the fraction.
void Player::changeVolume(const SliderControl& sender) {
    applyVolume(sender.floatValue() / 100.0f, sender.intValue());
}

// Mute and Full Volume store what they set, so the sliders, the sound, the
// next song and the desktop's media controls agree.
void Player::suVolume(int senderTag) {
    setVolumeLevel(float(std::clamp(senderTag, 0, 1)));
}

std::string Player::GetField(std::string_view type, const PlayerMovie* ud) {
    std::string buffer;
    if (ud == nullptr || ud->userDataText(type, buffer) != 0)
        return "";
    buffer.push_back('\0');
    return std::string(buffer.c_str());
}

} // namespace quavera
