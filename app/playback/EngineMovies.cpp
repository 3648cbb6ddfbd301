/*
 * Wraps the engine's movies for the player and opens them on one shared output. A path goes
 * through isTtaPath first: TTA takes the way through the song decoder, other files go straight to
 * Movie::open. The output, the equalizer settings and the last sample rate are shared with the
 * thread that asks for samples, so mutex_ guards them. output() takes that lock itself and must be
 * called without it held.
 */
#include "app/playback/EngineMovies.h"

#include "app/import/AudioFileKind.h"
#include "app/playback/SongDecoder.h"
#include "platform/audio/AudioOutputFactory.h"
#include "platform/audio/Movie.h"
#include "platform/audio/PcmStreamReader.h"

namespace quavera {

namespace {

// TTA never goes to FFmpeg: the decoder plug-in reads it, whatever the file is named.
bool isTtaPath(const std::string& path) {
    const auto named = importer::audioFileKindForPath(path);
    if (named == importer::AudioFileKind::Tta)
        return true;
    // A name that says another kind is believed; a file named as no kind is looked into.
    return !named && importer::audioFileKindOfFile(path) == importer::AudioFileKind::Tta;
}

class EngineMovie final : public PlayerMovie {
public:
    explicit EngineMovie(std::unique_ptr<Movie> movie) : movie_(std::move(movie)) {}

    void start() override { movie_->start(); }
    // The engine fades between two of its own movies; when another kind of movie is leaving, this
    // one just starts.
    void startAfter(PlayerMovie& leaving, double fadeSeconds) override {
        if (auto* engine = dynamic_cast<EngineMovie*>(&leaving))
            movie_->startOver(*engine->movie_, fadeSeconds);
        else
            movie_->start();
    }
    void stop() override { movie_->stop(); }
    void setVolume(float volume) override { movie_->setVolume(volume); }
    bool isDone() const override { return movie_->isDone(); }
    int32_t time() const override { return movie_->time(); }
    int32_t duration() const override { return movie_->duration(); }
    int32_t timeScale() const override { return movie_->timeScale(); }
    void setTime(int32_t time) override { movie_->setTime(time); }
    void task() override { movie_->task(); }
    // An empty text counts as a missing item and gives -1.
    int userDataText(std::string_view type, std::string& text) const override {
        text = movie_->userDataText(std::string(type));
        return text.empty() ? -1 : 0;
    }
    std::string tag(const std::string& key) const override { return movie_->metadata(key); }
    void setGain(float factor) override { movie_->setGain(factor); }
    bool setNextMovie(std::unique_ptr<PlayerMovie> next, double fadeSeconds) override {
        // The engine movie is taken out of its wrapper, and the empty wrapper goes at the end of
        // the call. Nullptr is passed on when there is no next movie or it is of another kind.
        auto* engine = dynamic_cast<EngineMovie*>(next.get());
        return movie_->setNext(engine ? std::move(engine->movie_) : nullptr, fadeSeconds);
    }
    std::unique_ptr<PlayerMovie> takeNextMovie() override {
        auto next = movie_->takeNext();
        // setNextMovie dropped the wrapper, so the movie gets a new one.
        return next ? std::make_unique<EngineMovie>(std::move(next)) : nullptr;
    }
    void setNextGain(float factor) override {
        if (Movie* next = movie_->next())
            next->setGain(factor);
    }
    bool handedOver() const override { return movie_->handedOver(); }

private:
    std::unique_ptr<Movie> movie_;
};

} // namespace

EngineMovieOpener::EngineMovieOpener(std::string setting) : setting_(std::move(setting)) {}

EngineMovieOpener::EngineMovieOpener(std::unique_ptr<AudioOutput> output)
    : output_(std::move(output)) {}

// Movies are gone before this runs: they belong to the player's movie view.
EngineMovieOpener::~EngineMovieOpener() = default;

AudioOutput& EngineMovieOpener::output() {
    std::lock_guard lock(mutex_);
    // Made at most once and not replaced after that, so the reference stays good after the lock is
    // released. Equalizer settings given earlier are waiting in equalizer_.
    if (!output_) {
        output_ = createAudioOutput(setting_);
        output_->equalizer().setSettings(equalizer_);
    }
    return *output_;
}

void EngineMovieOpener::setEqualizer(const EqualizerSettings& settings) {
    std::lock_guard lock(mutex_);
    equalizer_ = settings;
    if (output_)
        output_->equalizer().setSettings(settings);
}

std::unique_ptr<Movie> EngineMovieOpener::openDecoded(const std::string& path) {
    if (!decoder_)
        return nullptr;
    // A streaming decoder hands over a stream; another one names a decoded file to open, and an
    // empty name means there is none.
    if (decoder_->streams()) {
        auto stream = decoder_->streamFor(path);
        return stream ? Movie::open(PcmStreamReader::open(std::move(stream)), output(), path)
                      : nullptr;
    }
    const std::string decoded = decoder_->decodedFileFor(path);
    return decoded.empty() ? nullptr : Movie::open(decoded, output());
}

std::unique_ptr<PlayerMovie> EngineMovieOpener::open(const std::string& path) {
    std::unique_ptr<Movie> movie =
        isTtaPath(path) ? openDecoded(path) : Movie::open(path, output());
    if (!movie)
        return nullptr;
    {
        // Locked only now: output() above takes the same mutex, and holding it there would
        // deadlock.
        std::lock_guard lock(mutex_);
        sampleRate_ = movie->outputFormat().sampleRate;
    }
    return std::make_unique<EngineMovie>(std::move(movie));
}

// A decoder that does not stream writes every song into the same file.
bool EngineMovieOpener::opensAlongside(const std::string& path) {
    // Without a decoder a TTA song gets false here as well.
    return !isTtaPath(path) || (decoder_ && decoder_->streams());
}

int EngineMovieOpener::copyRecentSamples(float* stereoOut, int frames, int* sampleRate) const {
    std::lock_guard lock(mutex_);
    if (sampleRate)
        *sampleRate = sampleRate_;
    // Silence, without making the output just to answer: 512 frames clear 1024 floats, and a
    // negative count becomes 0.
    if (!output_) {
        std::fill(stereoOut, stereoOut + 2 * std::max(frames, 0), 0.0f);
        return std::max(frames, 0);
    }
    return output_->copyRecentSamples(stereoOut, frames);
}

} // namespace quavera
