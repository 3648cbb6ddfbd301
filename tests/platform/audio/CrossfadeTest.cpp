// Two movies fading into each other on the output, buffer by buffer: what a pause, a seek or a
// skip does in the middle of a fade, and songs of another format.
#include "AudioFixtures.h"
#include "ManualOutput.h"
#include "platform/audio/Movie.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace quavera::test {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kFade = 22050; // half a second at 44.1 kHz

class MovieCrossfade : public testing::Test {
protected:
    void SetUp() override {
        first = AudioFixtures::shared().file("wav");
        second = tone("crossfade-tone.flac", 44100, 2);
        ASSERT_FALSE(second.empty());
    }
    static std::string tone(const std::string& name, int rate, int channels) {
        const std::string path = AudioFixtures::shared().dir() + "/" + name;
        if (runTool({"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b",
                     "16", path, "synth", "2", "sine", "330", "sine", "520", "vol", "0.5"}) != 0)
            return {};
        return path;
    }
    std::unique_ptr<Movie> open(const std::string& path) {
        auto movie = Movie::open(path, output);
        if (movie)
            movie->waitForBuffer(5s);
        return movie;
    }
    // The first song fading into the second, from its start.
    std::unique_ptr<Movie> openFading() {
        auto movie = open(first);
        EXPECT_TRUE(movie && movie->setNext(open(second), double(kFade) / 44100.0));
        return movie;
    }
    static void append(Samples& heard, const Samples& more) {
        heard.format = more.format;
        heard.data.insert(heard.data.end(), more.data.begin(), more.data.end());
    }

    std::string first;
    std::string second;
    ManualOutput output;
};

TEST_F(MovieCrossfade, TheNextSongTakesOverAsTheFadeStartsAndAPauseHoldsBoth) {
    auto movie = openFading();
    ASSERT_TRUE(movie);
    const Samples expected = crossfaded(decodeAll(first), decodeAll(second), kFade);
    const int64_t fadeStart = AudioFixtures::kSourceFrames - kFade;
    movie->start();
    Samples heard = output.play(fadeStart - 1);
    EXPECT_FALSE(movie->handedOver());
    append(heard, output.play(1 + kFade / 2));
    ASSERT_TRUE(movie->handedOver());
    Movie* incoming = movie->next();
    EXPECT_EQ(incoming->time(), kFade / 2);
    incoming->stop();
    EXPECT_EQ(output.play(1000).frames(), 0);
    incoming->start();
    append(heard, output.play(kFade));
    ASSERT_EQ(heard.frames(), fadeStart + kFade + kFade / 2);
    EXPECT_LT(maxDifference(heard, 0, expected, 0, heard.frames()), 1e-4f);
}

TEST_F(MovieCrossfade, ASeekInTheIncomingSongEndsTheFade) {
    auto movie = openFading();
    ASSERT_TRUE(movie);
    movie->start();
    output.play(AudioFixtures::kSourceFrames - kFade / 2);
    ASSERT_TRUE(movie->handedOver());
    auto incoming = movie->takeNext();
    movie.reset();
    incoming->setTime(30000);
    const Samples after = output.play(2000);
    ASSERT_EQ(after.frames(), 2000);
    EXPECT_EQ(maxDifference(after, 0, decodeAll(second), 30000, 2000), 0.0f);
}

// A skip fades the leaving song out over what it has decoded already, from where it was.
TEST_F(MovieCrossfade, ASkipFadesTheLeavingSongOutUnderTheNewOnesStart) {
    auto leaving = open(first);
    auto chosen = open(second);
    ASSERT_TRUE(leaving && chosen);
    leaving->start();
    output.play(1000);
    std::this_thread::sleep_for(300ms); // its ring refills beyond the length of the fade
    chosen->startOver(*leaving, 0.3);
    EXPECT_FALSE(leaving->isPlaying());
    const int64_t fade = 13230;
    Samples from = decodeAll(first);
    from.data.erase(from.data.begin(), from.data.begin() + 1000 * 2);
    from.data.resize(size_t(fade) * 2);
    const Samples expected = crossfaded(from, decodeAll(second), fade);
    const Samples heard = output.play(fade + 5000);
    ASSERT_EQ(heard.frames(), fade + 5000);
    EXPECT_LT(maxDifference(heard, 0, expected, 0, heard.frames()), 1e-4f);
}

// Mixing needs one format: a song of another rate or channel count follows gaplessly, in its
// own format, without a sample lost.
TEST_F(MovieCrossfade, SongsOfAnotherFormatJoinWithoutAFade) {
    const std::string mono48k = tone("crossfade-mono48k.flac", 48000, 1);
    auto movie = open(first);
    ASSERT_TRUE(movie && movie->setNext(open(mono48k), 0.5));
    movie->start();
    const Samples heard = output.play(AudioFixtures::kSourceFrames);
    ASSERT_EQ(heard.frames(), AudioFixtures::kSourceFrames);
    EXPECT_EQ(maxDifference(heard, 0, decodeAll(first), 0, heard.frames()), 0.0f);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!movie->handedOver() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    const Samples next = output.play(3000);
    EXPECT_EQ(next.format, (AudioFormat{48000, 1}));
    ASSERT_EQ(next.frames(), 3000);
    EXPECT_EQ(maxDifference(next, 0, decodeAll(mono48k), 0, 3000), 0.0f);
}

} // namespace
} // namespace quavera::test
