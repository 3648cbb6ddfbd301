#pragma once

#include "app/playback/MovieLayer.h"
#include "platform/audio/EqualizerSettings.h"

#include <memory>
#include <mutex>
#include <string>

namespace quavera {

class AudioOutput;
class Movie;
class SongDecoder;

// Movies played by the audio engine, all through one output that is made on
// first use (the environment's QUAVERA_AUDIO choice, else `setting`), so a
// controller that never plays never reaches for the sound server.
class EngineMovieOpener final : public MovieOpener {
public:
    explicit EngineMovieOpener(std::string setting = {});
    // Plays through an output the caller made (tests, benchmarks).
    explicit EngineMovieOpener(std::unique_ptr<AudioOutput> output);
    ~EngineMovieOpener() override;

    // Songs the engine cannot read itself (TTA) go to `decoder`, the one that decodes them.
    void setSongDecoder(SongDecoder* decoder) { decoder_ = decoder; }

    std::unique_ptr<PlayerMovie> open(const std::string& path) override;
    bool opensAlongside(const std::string& path) override;
    int copyRecentSamples(float* stereoOut, int frames, int* sampleRate) const override;

    AudioOutput& output();
    // Given to the output's equalizer now, or when the output is made.
    void setEqualizer(const EqualizerSettings& settings);

private:
    std::unique_ptr<Movie> openDecoded(const std::string& path);

    std::string setting_;
    mutable std::mutex mutex_; // the visualizer may ask from its own thread
    std::unique_ptr<AudioOutput> output_;
    SongDecoder* decoder_ = nullptr;
    int sampleRate_ = 44100; // of the last movie opened
    EqualizerSettings equalizer_;
};

} // namespace quavera
