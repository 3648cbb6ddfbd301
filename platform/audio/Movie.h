#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SampleRing.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quavera {

class SoundReader;

// One opened sound file, playing through a shared output: the movie of the player. Times
// are sample frames of the file, the time scale is its sample rate. A worker thread decodes
// ahead into a bounded buffer; the calls below only ask and command, and return at once.
// The output must outlive its movies.
class Movie final : private AudioSource {
public:
    // Nullptr when the file cannot be opened as sound, or is TTA (the Ardelio plug-in's).
    // A path that does not exist is tried in its other Unicode normalisation (NFC/NFD).
    static std::unique_ptr<Movie> open(const std::string& path, AudioOutput& output);
    // A movie over a reader of another kind (a decoder plug-in's stream); `path` names it.
    static std::unique_ptr<Movie> open(std::unique_ptr<SoundReader> reader, AudioOutput& output,
                                       std::string path);
    ~Movie() override;
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    // Plays from the current position; a halted movie keeps its position.
    void start();
    // Starts in place of `leaving` (playing on the same output), which halts: its next
    // `fadeSeconds` that are decoded already fade out under this movie's start. Movies of
    // other formats do not fade.
    void startOver(Movie& leaving, double fadeSeconds);
    void stop();
    bool isPlaying() const;
    // 0.0 silent to 1.0 full; heard from the next output buffer on.
    void setVolume(float volume);
    float volume() const;
    // The song's own level (see loudnessFactor), on top of the volume. Set before start it
    // applies from the first sample; a change while playing ramps across one buffer.
    void setGain(float factor);
    float gain() const;

    // Gapless playback. `next` (opened on the same output, decoding ahead already) plays on
    // from this movie's last sample: in the same output buffer when both play in the same
    // format, else as soon as the output has played out this one and reopened for the other.
    // It takes this movie's volume; its own gain stays. Setting it after this movie ended
    // while playing starts it at once. This movie owns it until takeNext. False, and `next`
    // dropped, when the next movie set before has taken over already.
    // With `fadeSeconds` the two crossfade instead: the next movie starts that long before
    // this one's last decoded sample, both on equal-power curves, and takes over at once,
    // carrying this one's last samples. Only movies in the same output format fade; others
    // join gaplessly.
    bool setNext(std::unique_ptr<Movie> next, double fadeSeconds = 0.0);
    Movie* next() const;
    // Hands the next movie back (to make it the current one once handedOver, or to drop it).
    std::unique_ptr<Movie> takeNext();
    // True once the next movie plays: this one is done, and the player's current movie, its
    // time and its duration are the next one's from now on. Until the player follows,
    // start, stop and setVolume on this movie reach the next one.
    bool handedOver() const;

    int32_t time() const;      // GetMovieTime
    int32_t duration() const;  // GetMovieDuration
    int32_t timeScale() const; // GetMovieTimeScale
    // SetMovieTimeValue: the position changes at once, clamped to the movie; what was queued
    // at the old position is dropped.
    void setTime(int32_t time);
    // MoviesTask with no time allowance: positions already take effect in setTime, so there
    // is nothing left to service.
    void task() {}
    bool isDone() const; // IsMovieDone: played to its end

    // GetUserDataText: the text tag of a four-character type ("©nam" title, "©ART" artist,
    // "©alb" album ...; "©" in UTF-8 or as the single byte 0xA9); "" when missing.
    std::string userDataText(const std::string& type) const;
    // A tag by FFmpeg's name ("title", "artist", ...); "" when missing.
    std::string metadata(const std::string& key) const;

    // True once decoded samples wait to be played (or the movie holds none).
    bool waitForBuffer(std::chrono::milliseconds timeout) const;
    const std::string& path() const { return path_; }
    AudioFormat outputFormat() const { return format_; }
    const char* codecName() const;

private:
    Movie(std::unique_ptr<SoundReader> reader, AudioOutput& output, AudioFormat format,
          std::string path);
    Rendered render(float* out, int frames) override;
    Rendered renderLocked(float* out, int frames);
    Rendered continueFrom(float* out, int frames, float volume);
    std::vector<float> haltForFadeOut(int frames);
    void takeTail(std::vector<float> tail);
    Rendered continueWithTail(float* out, int frames, float volume, std::vector<float> tail);
    void startAsSuccessor(float volume);
    bool fadeArmedLocked() const;
    int fadeHeadroomLocked(int frames) const;
    int framesLeftLocked() const;
    std::vector<float> drainLocked();
    Rendered handOverFadingLocked(float* out, int frames, int got);
    int mixTailLocked(float* out, int got, int frames);
    bool ownEndedLocked() const;
    void play(bool afterQueued);
    void applyVolume(float* samples, int frames);
    bool finishedLocked() const;
    bool pushPendingLocked();
    void decodeLoop();

    std::unique_ptr<SoundReader> reader_; // the worker's alone after open
    AudioOutput& output_;
    const AudioFormat format_; // what the output plays
    const int sourceRate_;
    const std::string path_;

    mutable std::mutex mutex_;
    mutable std::condition_variable bufferReady_;
    std::condition_variable wakeWorker_;
    SampleRing ring_;
    std::vector<float> pending_; // decoded, not yet in the ring
    size_t pendingOffset_ = 0;
    uint64_t generation_ = 0; // changes with every seek; older samples are stale
    bool seekPending_ = false;
    int64_t seekTarget_ = 0;
    bool decoderEnded_ = false;
    bool quit_ = false;
    bool playing_ = false;
    int64_t total_ = 0;
    int64_t base_ = 0;        // source position of the last seek
    int64_t renderedOut_ = 0; // output frames played since
    float volume_ = 1.0f;
    float loudness_ = 1.0f;
    float gain_ = 1.0f; // volume times loudness applied at the end of the last buffer
    std::unique_ptr<Movie> next_;
    bool handOverPending_ = false; // the worker starts the next movie in its own format
    bool starved_ = false;         // the output found the ring short: wake it when samples come
    bool handingOver_ = false;     // ... and is doing so, the next movie must stay
    bool handedOver_ = false;
    // Crossfade: output frames this movie fades out into the next one over (0: a gapless
    // join), and once it plays as the incoming song, the previous song's last frames
    // (its own gain applied) with how many of them were heard.
    int fadeFrames_ = 0;
    const int baseCapacity_;
    std::vector<float> tail_;
    int tailFrames_ = 0;
    int tailPlayed_ = 0;

    std::thread worker_; // last: runs over the members above
};

} // namespace quavera
