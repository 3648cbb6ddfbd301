#include "Movie.h"

#include "MediaFileReader.h"
#include "UnicodePath.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

namespace quavera {
namespace {

int32_t toTime(int64_t frames) {
    return int32_t(std::clamp<int64_t>(frames, 0, INT32_MAX));
}

// The movie user-data types of text tags and the names FFmpeg gives the same tags.
constexpr std::array<std::pair<const char*, const char*>, 8> kUserDataTags{{
    {"nam", "title"},
    {"ART", "artist"},
    {"alb", "album"},
    {"day", "date"},
    {"gen", "genre"},
    {"cmt", "comment"},
    {"wrt", "composer"},
    {"too", "encoder"},
}};

} // namespace

std::unique_ptr<Movie> Movie::open(const std::string& path, AudioOutput& output) {
    const std::string existing = existingPathForm(path);
    std::string error;
    auto reader = MediaFileReader::open(existing, &error);
    if (!reader)
        return nullptr;
    return open(std::move(reader), output, existing);
}

std::unique_ptr<Movie> Movie::open(std::unique_ptr<SoundReader> reader, AudioOutput& output,
                                   std::string path) {
    if (!reader)
        return nullptr;
    const AudioFormat format = output.negotiate(reader->preferredOutput());
    if (format != reader->outputFormat() && !reader->setOutputFormat(format))
        return nullptr;
    return std::unique_ptr<Movie>(new Movie(std::move(reader), output, format, std::move(path)));
}

Movie::Movie(std::unique_ptr<SoundReader> reader, AudioOutput& output, AudioFormat format,
             std::string path)
    : reader_(std::move(reader)), output_(output), format_(format),
      sourceRate_(reader_->sourceFormat().sampleRate), path_(std::move(path)),
      ring_(std::max(format.sampleRate / 2, 4096), format.channels), total_(reader_->totalFrames()),
      baseCapacity_(ring_.capacity()), worker_([this] { decodeLoop(); }) {}

Movie::~Movie() {
    bool finished;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        finished = finishedLocked();
    }
    wakeWorker_.notify_all();
    // What the device still holds of a finished movie is its last samples: let them play.
    output_.detach(this, !finished);
    worker_.join();
}

const char* Movie::codecName() const {
    return reader_->codecName();
}

void Movie::start() {
    play(false);
}

void Movie::startOver(Movie& leaving, double fadeSeconds) {
    if (&leaving != this && leaving.format_ == format_) {
        std::vector<float> tail =
            leaving.haltForFadeOut(int(std::lround(fadeSeconds * format_.sampleRate)));
        std::lock_guard lock(mutex_);
        takeTail(std::move(tail));
    }
    play(false);
}

// What is buffered goes on sounding through the next movie; what the device holds of this
// one plays out first, so nothing is cut.
std::vector<float> Movie::haltForFadeOut(int frames) {
    std::lock_guard lock(mutex_);
    if (!playing_ || handedOver_)
        return {};
    playing_ = false;
    const size_t channels = size_t(format_.channels);
    std::vector<float> tail(size_t(std::min(frames, ring_.size())) * channels);
    ring_.pop(tail.data(), int(tail.size() / channels));
    for (float& sample : tail)
        sample *= loudness_;
    return tail;
}

void Movie::takeTail(std::vector<float> tail) {
    tail_ = std::move(tail);
    tailFrames_ = int(tail_.size() / size_t(format_.channels));
    tailPlayed_ = 0;
}

void Movie::play(bool afterQueued) {
    {
        std::unique_lock lock(mutex_);
        if (handedOver_ && next_) {
            Movie* next = next_.get();
            lock.unlock();
            next->play(afterQueued);
            return;
        }
        if (playing_)
            return;
        playing_ = true;
        gain_ = volume_ * loudness_;
    }
    if (!output_.isAttached(this))
        output_.attach(this, format_, afterQueued);
    output_.wake();
}

void Movie::stop() {
    bool finished;
    {
        std::unique_lock lock(mutex_);
        // The player may not have noticed yet that the next movie took over.
        if (handedOver_ && next_) {
            Movie* next = next_.get();
            lock.unlock();
            next->stop();
            return;
        }
        if (!playing_)
            return;
        playing_ = false;
        finished = finishedLocked();
    }
    if (!finished && output_.isAttached(this))
        output_.pause();
}

bool Movie::isPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void Movie::setVolume(float volume) {
    std::unique_lock lock(mutex_);
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!playing_)
        gain_ = volume_ * loudness_;
    if (handedOver_ && next_) {
        Movie* next = next_.get();
        lock.unlock();
        next->setVolume(volume);
    }
}

void Movie::setGain(float factor) {
    std::lock_guard lock(mutex_);
    loudness_ = std::max(factor, 0.0f);
    if (!playing_)
        gain_ = volume_ * loudness_;
}

float Movie::gain() const {
    std::lock_guard lock(mutex_);
    return loudness_;
}

bool Movie::setNext(std::unique_ptr<Movie> next, double fadeSeconds) {
    std::unique_ptr<Movie> dropped;
    {
        std::unique_lock lock(mutex_);
        bufferReady_.wait(lock, [this] { return !handingOver_; });
        if (handedOver_)
            return false; // too late: the current next movie plays already
        dropped = std::move(next_);
        next_ = std::move(next);
        // Another format would have to be converted for the overlap: such songs join gaplessly.
        const bool fades = next_ && next_->format_ == format_ && fadeSeconds > 0.0;
        fadeFrames_ = fades ? int(std::lround(fadeSeconds * format_.sampleRate)) : 0;
        // The fade starts a fixed time before the last sample, so that much must be decoded
        // ahead to know where the last sample is.
        if (fadeFrames_ > 0)
            ring_.grow(fadeFrames_ + baseCapacity_);
        // Nothing will ask this movie for samples again: the worker starts the next one.
        if (next_ && playing_ && finishedLocked())
            handOverPending_ = true;
    }
    wakeWorker_.notify_all();
    return true;
}

Movie* Movie::next() const {
    std::lock_guard lock(mutex_);
    return next_.get();
}

std::unique_ptr<Movie> Movie::takeNext() {
    std::unique_lock lock(mutex_);
    bufferReady_.wait(lock, [this] { return !handingOver_; });
    handOverPending_ = false;
    return std::move(next_);
}

bool Movie::handedOver() const {
    std::lock_guard lock(mutex_);
    return handedOver_;
}

float Movie::volume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

int32_t Movie::time() const {
    std::lock_guard lock(mutex_);
    const int64_t played = format_.sampleRate == sourceRate_
                               ? renderedOut_
                               : renderedOut_ * sourceRate_ / format_.sampleRate;
    return toTime(std::min(base_ + played, total_));
}

int32_t Movie::duration() const {
    std::lock_guard lock(mutex_);
    return toTime(total_);
}

int32_t Movie::timeScale() const {
    return sourceRate_;
}

void Movie::setTime(int32_t time) {
    {
        std::lock_guard lock(mutex_);
        const int64_t target = std::clamp<int64_t>(time, 0, total_);
        ++generation_;
        seekPending_ = true;
        seekTarget_ = target;
        ring_.clear();
        pending_.clear();
        pendingOffset_ = 0;
        decoderEnded_ = false;
        // Moving the incoming song ends the fade: the previous song is not heard again.
        tail_.clear();
        tailFrames_ = tailPlayed_ = 0;
        base_ = target;
        renderedOut_ = 0;
    }
    wakeWorker_.notify_all();
    if (output_.isAttached(this)) {
        output_.discardQueued();
        output_.wake();
    }
}

bool Movie::ownEndedLocked() const {
    return decoderEnded_ && !seekPending_ && pendingOffset_ == pending_.size() && ring_.empty();
}

bool Movie::finishedLocked() const {
    return ownEndedLocked() && tailPlayed_ == tailFrames_;
}

bool Movie::isDone() const {
    std::lock_guard lock(mutex_);
    return finishedLocked();
}

bool Movie::waitForBuffer(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return bufferReady_.wait_for(
        lock, timeout, [this] { return !seekPending_ && (!ring_.empty() || decoderEnded_); });
}

std::string Movie::metadata(const std::string& key) const {
    return reader_->metadata(key);
}

std::string Movie::userDataText(const std::string& type) const {
    std::string code = type;
    if (code.rfind("\xC2\xA9", 0) == 0)
        code = code.substr(2);
    else if (code.rfind("\xA9", 0) == 0)
        code = code.substr(1);
    else
        return {};
    for (const auto& [suffix, key] : kUserDataTags) {
        if (code == suffix)
            return metadata(key);
    }
    return {};
}

Rendered Movie::render(float* out, int frames) {
    std::lock_guard lock(mutex_);
    return renderLocked(out, frames);
}

Rendered Movie::renderLocked(float* out, int frames) {
    if (!playing_ || handedOver_)
        return {};
    const bool fading = fadeArmedLocked();
    const int wanted = fading ? fadeHeadroomLocked(frames) : frames;
    int got = ring_.pop(out, wanted);
    renderedOut_ += got;
    applyVolume(out, got);
    got = mixTailLocked(out, got, frames);
    // The decoder may have ended with its last samples still waiting for room. A movie that
    // fades keeps its ring nearly full, so the end is known before the fade must start.
    const bool workLeft = !decoderEnded_ || pendingOffset_ < pending_.size();
    if (workLeft && ring_.space() >= std::min(ring_.capacity(), baseCapacity_) / 2)
        wakeWorker_.notify_one();
    if (fading && decoderEnded_ && !seekPending_ && framesLeftLocked() <= fadeFrames_ &&
        !handOverPending_ && !handingOver_)
        return handOverFadingLocked(out, frames, got);
    if (!finishedLocked()) {
        if (got < frames)
            starved_ = true;
        return {got, true};
    }
    if (handOverPending_ || handingOver_)
        return {got, false};
    if (next_ && next_->format_ == format_) {
        handedOver_ = true;
        const Rendered rest =
            next_->continueFrom(out + size_t(got) * format_.channels, frames - got, volume_);
        return {got + rest.frames, rest.more, next_.get()};
    }
    if (next_) {
        handOverPending_ = true;
        wakeWorker_.notify_one();
    }
    return {got, false};
}

// Called by the previous movie with its lock held, in the output's buffer.
Rendered Movie::continueFrom(float* out, int frames, float volume) {
    std::lock_guard lock(mutex_);
    playing_ = true;
    volume_ = volume;
    gain_ = volume_ * loudness_;
    return renderLocked(out, frames);
}

// A fade out starts only after any fade in has ended, so a song carries at most one tail.
bool Movie::fadeArmedLocked() const {
    return fadeFrames_ > 0 && next_ && tailPlayed_ == tailFrames_;
}

// How many frames may play now without reaching into the last fadeFrames_: while the decoder
// has not ended, the newest fadeFrames_ in the ring may be the last ones.
int Movie::fadeHeadroomLocked(int frames) const {
    const int held = decoderEnded_ ? framesLeftLocked() : ring_.size();
    return std::clamp(held - fadeFrames_, 0, frames);
}

int Movie::framesLeftLocked() const {
    const size_t channels = size_t(format_.channels);
    return ring_.size() + int((pending_.size() - pendingOffset_) / channels);
}

// Everything not yet played, at this song's own level.
std::vector<float> Movie::drainLocked() {
    const size_t channels = size_t(format_.channels);
    std::vector<float> rest(size_t(ring_.size()) * channels);
    ring_.pop(rest.data(), ring_.size());
    rest.insert(rest.end(), pending_.begin() + std::ptrdiff_t(pendingOffset_), pending_.end());
    pendingOffset_ = pending_.size();
    for (float& sample : rest)
        sample *= loudness_;
    return rest;
}

Rendered Movie::handOverFadingLocked(float* out, int frames, int got) {
    handedOver_ = true;
    const Rendered rest = next_->continueWithTail(out + size_t(got) * format_.channels,
                                                  frames - got, volume_, drainLocked());
    return {got + rest.frames, rest.more, next_.get()};
}

// Called by the previous movie with its lock held, in the output's buffer: this movie starts
// under that one's last frames.
Rendered Movie::continueWithTail(float* out, int frames, float volume, std::vector<float> tail) {
    std::lock_guard lock(mutex_);
    takeTail(std::move(tail));
    playing_ = true;
    volume_ = volume;
    gain_ = volume_ * loudness_;
    return renderLocked(out, frames);
}

// Equal-power curves: the two gains' squares add up to one at every frame, so the sum keeps
// the loudness of songs that do not correlate. When this song runs out first, the rest of
// the tail plays over silence.
int Movie::mixTailLocked(float* out, int got, int frames) {
    const int left = tailFrames_ - tailPlayed_;
    if (left == 0)
        return got;
    const size_t channels = size_t(format_.channels);
    if (ownEndedLocked() && got < std::min(frames, left)) {
        const int silent = std::min(frames, left) - got;
        std::fill_n(out + size_t(got) * channels, size_t(silent) * channels, 0.0f);
        got += silent;
    }
    const int mixed = std::min(got, left);
    const double quarter = std::numbers::pi / 2.0 / double(tailFrames_);
    for (int i = 0; i < mixed; ++i) {
        const double at = (double(tailPlayed_ + i) + 0.5) * quarter;
        const float in = float(std::sin(at));
        const float fading = float(std::cos(at)) * volume_;
        const float* from = tail_.data() + size_t(tailPlayed_ + i) * channels;
        for (size_t c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] = out[size_t(i) * channels + c] * in + from[c] * fading;
    }
    tailPlayed_ += mixed;
    if (tailPlayed_ == tailFrames_) {
        tail_.clear();
        tailFrames_ = tailPlayed_ = 0;
    }
    return got;
}

void Movie::startAsSuccessor(float volume) {
    setVolume(volume);
    play(true);
}

// A change of volume ramps across one buffer, so it is heard at once but without a click.
void Movie::applyVolume(float* samples, int frames) {
    const int channels = format_.channels;
    const float target = volume_ * loudness_;
    if (gain_ == target) {
        if (target != 1.0f)
            std::transform(samples, samples + size_t(frames) * channels, samples,
                           [target](float s) { return s * target; });
        return;
    }
    for (int i = 0; i < frames; ++i) {
        const float g = gain_ + (target - gain_) * float(i + 1) / float(frames);
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * channels + c] *= g;
    }
    if (frames > 0)
        gain_ = target;
}

bool Movie::pushPendingLocked() {
    const size_t channels = size_t(format_.channels);
    const int frames = int((pending_.size() - pendingOffset_) / channels);
    const int pushed = ring_.push(pending_.data() + pendingOffset_, frames);
    pendingOffset_ += size_t(pushed) * channels;
    if (pushed > 0)
        bufferReady_.notify_all();
    return pendingOffset_ == pending_.size();
}

void Movie::decodeLoop() {
    std::vector<float> decoded;
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (handOverPending_ && next_ && !handedOver_) {
            // A change of format: the output reopens for the next movie as it starts.
            handOverPending_ = false;
            handingOver_ = true;
            Movie* next = next_.get();
            const float volume = volume_;
            lock.unlock();
            next->startAsSuccessor(volume);
            lock.lock();
            handingOver_ = false;
            handedOver_ = true;
            bufferReady_.notify_all();
            continue;
        }
        if (seekPending_) {
            const int64_t target = seekTarget_;
            seekPending_ = false;
            lock.unlock();
            reader_->seek(target);
            lock.lock();
            bufferReady_.notify_all();
            continue;
        }
        if (pendingOffset_ < pending_.size()) {
            const bool allPushed = pushPendingLocked();
            if (starved_ && !ring_.empty()) {
                // The output stopped asking when it found nothing; tell it there is more.
                starved_ = false;
                lock.unlock();
                output_.wake();
                lock.lock();
            } else if (!allPushed) {
                wakeWorker_.wait(lock); // the ring is full until the output takes some
            }
            continue;
        }
        if (decoderEnded_) {
            wakeWorker_.wait(lock);
            continue;
        }
        const uint64_t generation = generation_;
        lock.unlock();
        decoded.clear();
        const bool more = reader_->decodeNext(decoded);
        const int64_t total = reader_->totalFrames();
        lock.lock();
        if (generation != generation_)
            continue; // moved meanwhile: these samples belong to the old position
        pending_.swap(decoded);
        pendingOffset_ = 0;
        if (!more) {
            decoderEnded_ = true;
            total_ = total;
            pushPendingLocked();
            bufferReady_.notify_all();
        }
    }
}

} // namespace quavera
