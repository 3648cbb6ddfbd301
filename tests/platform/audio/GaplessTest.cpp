/*
 * Checks that songs cut from one signal play back as that signal, sample for sample for lossless
 * kinds and in place for LAME files that can be trimmed. The album tests let playGapless drive the
 * whole chain into a WAV file and compare that file with the source. The GaplessManual tests pull
 * frames by hand, so that a hand-over, pause or seek falls at a known frame, and work out from the
 * cuts which stretch of the signal must be heard.
 */
#include "AudioFixtures.h"
#include "CutAlbum.h"
#include "ManualOutput.h"
#include "platform/audio/FileOutput.h"
#include "platform/audio/Movie.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace quavera::test {
namespace {

using namespace std::chrono_literals;

// Four seconds at 44.1 kHz. The cuts give songs of 50001, 51233 and 75166 frames, none a multiple
// of the 1152 frames in an MPEG-1 Layer III frame, so the MP3 songs need padding at their ends.
constexpr int64_t kAlbumFrames = 176400;
const std::vector<int64_t> kCuts = {50001, 101234};

// Tests the condition before the clock, so one that already holds succeeds without a wait.
template <class Ready> bool waitFor(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Lossless kinds side by side, and a WavPack album (WavPack and APE albums are common among
// people who also keep TTA).
class LosslessAlbum : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(LosslessAlbum, SongsCutFromOneSignalJoinSampleExact) {
    // The first kind goes into the directory name, which keeps the files of the two albums apart.
    const std::string name = "lossless-album-" + GetParam().front();
    const CutAlbum album = makeCutAlbum(name, kAlbumFrames, kCuts, GetParam());
    ASSERT_TRUE(album.valid);
    const std::string played = AudioFixtures::shared().dir() + "/" + name + "/played.wav";
    std::vector<ChainStep> steps;
    {
        // The output is destroyed at the end of this scope, before the recording is read.
        FileOutput output(played, Pacing::AsFastAsAsked);
        steps = playGapless(output, album.songs);
    }
    const std::vector<int64_t> lengths = {kCuts[0], kCuts[1] - kCuts[0], kAlbumFrames - kCuts[1]};
    ASSERT_EQ(steps.size(), 3u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].duration, lengths[i]) << "song " << i + 1;
        // A song that handed over early, with frames still unplayed, would report a time below its
        // duration.
        EXPECT_EQ(steps[i].time, steps[i].duration) << "song " << i + 1;
    }
    const Samples signal = decodeAll(album.source);
    const WavFile wav = readWav(played);
    ASSERT_TRUE(wav.valid);
    // The comparison below runs over the whole signal, so the lengths have to agree first.
    ASSERT_EQ(wav.samples.frames(), signal.frames());
    EXPECT_EQ(maxDifference(wav.samples, 0, signal, 0, signal.frames()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Gapless, LosslessAlbum,
                         testing::Values(std::vector<std::string>{"wav", "flac", "aiff"},
                                         std::vector<std::string>{"wv", "wv", "wv"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique within the suite.
                             return info.param.front() == "wv" ? std::string("WavPack")
                                                               : std::string("Mixed");
                         });

// Each song of a LAME album starts with the encoder's delay and ends with its padding; both
// are trimmed, so the joins fall where the signal was cut: the sweep after each join lines up
// with the signal, where a hole or an overlap would shift it. Without LAME's info frame there
// is nothing to trim by, and the same check finds the holes.
struct LameAlbumCase {
    const char* name;
    const char* kind;
    bool trimmed;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the row as
// raw bytes.
void PrintTo(const LameAlbumCase& row, std::ostream* os) {
    *os << row.name;
}

class LameAlbum : public testing::TestWithParam<LameAlbumCase> {};

TEST_P(LameAlbum, JoinsAreCleanOnlyWhenTrimmed) {
    const LameAlbumCase& row = GetParam();
    const std::string name = std::string("lame-album-") + row.name;
    const CutAlbum album = makeCutAlbum(name, kAlbumFrames, kCuts, {row.kind, row.kind, row.kind});
    ASSERT_TRUE(album.valid);
    const std::string played = AudioFixtures::shared().dir() + "/" + name + "/played.wav";
    {
        FileOutput output(played, Pacing::AsFastAsAsked);
        ASSERT_EQ(playGapless(output, album.songs).size(), 3u);
    }
    const Samples signal = decodeAll(album.source);
    const WavFile wav = readWav(played);
    ASSERT_TRUE(wav.valid);
    // Compares the outcome with the flag, so the row without an info frame fails if its length
    // happens to match.
    EXPECT_EQ(wav.samples.frames() == signal.frames(), row.trimmed) << wav.samples.frames();
    for (const int64_t cut : kCuts) {
        // Positions count from the start of the recording, so frames added before the first cut
        // shift the second join as well.
        const Join join = measureJoin(wav.samples, signal, cut);
        std::printf("%s join at %lld: shift %d frames, silent run %d frames, rms %.4f\n", row.name,
                    (long long)cut, join.shift, join.silentRun, join.rms);
        EXPECT_EQ(join.clean(), row.trimmed) << "join at " << cut;
    }
    // Covers the stretches between the joins too. Untrimmed songs are out of line with the signal,
    // so the figure would mean nothing for them.
    if (row.trimmed) {
        EXPECT_LT(rmsDifference(wav.samples, 0, signal, 0, signal.frames()), 0.04);
    }
}

INSTANTIATE_TEST_SUITE_P(Gapless, LameAlbum,
                         testing::Values(LameAlbumCase{"InfoFrame", "mp3", true},
                                         LameAlbumCase{"NoInfoFrame", "mp3-bare", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class GaplessManual : public testing::Test {
protected:
    void SetUp() override {
        album = makeCutAlbum("manual-album", kAlbumFrames, kCuts, {"wav", "flac", "aiff"});
        // A fatal failure in SetUp keeps the test body from running, so the tests can index the
        // songs freely.
        ASSERT_TRUE(album.valid);
        signal = decodeAll(album.source);
    }
    // Songs count from 0. Waiting for the buffer keeps decoding speed out of the frame counts in
    // the tests; a song that fails to open comes back as null.
    std::unique_ptr<Movie> open(size_t song) {
        auto movie = Movie::open(album.songs.at(song), output);
        if (movie)
            movie->waitForBuffer(5s);
        return movie;
    }
    CutAlbum album;
    Samples signal;
    // The movies are locals of the test bodies, so they are gone before the output they play to.
    ManualOutput output;
};

TEST_F(GaplessManual, TimeAndDurationFollowTheHandOver) {
    auto first = open(0);
    ASSERT_TRUE(first);
    first->setNext(open(1));
    // The first movie owns its successor; this pointer stays good because takeNext later passes
    // the same movie on.
    Movie* second = first->next();
    ASSERT_TRUE(second);
    first->start();
    output.play(kCuts[0] - 100);
    EXPECT_FALSE(first->handedOver());
    // One buffer spans the join.
    const Samples across = output.play(1000, 1000);
    EXPECT_TRUE(first->handedOver());
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(second->isPlaying());
    // 100 of the 1000 frames finished the first song, which leaves 900 from the second.
    EXPECT_EQ(second->time(), 900);
    EXPECT_EQ(second->duration(), kCuts[1] - kCuts[0]);
    EXPECT_EQ(maxDifference(across, 0, signal, kCuts[0] - 100, 1000), 0.0f);
    // Ownership has to move out before the reset, or the playing song would be destroyed along
    // with the finished one.
    auto current = first->takeNext();
    first.reset(); // the finished movie leaves the output to its successor
    const Samples more = output.play(500);
    EXPECT_EQ(maxDifference(more, 0, signal, kCuts[0] + 900, 500), 0.0f);
    // 900 frames from the shared buffer and 500 since.
    EXPECT_EQ(current->time(), 1400);
}

TEST_F(GaplessManual, PauseAndSeekStayExactWithANextSongQueued) {
    auto first = open(0);
    ASSERT_TRUE(first);
    first->setNext(open(1));
    first->start();
    output.play(5000);
    first->stop();
    EXPECT_EQ(first->time(), 5000);
    // Seeks to frame 47001, so the 6000 frames played next take 3000 from each song and cross the
    // join.
    first->setTime(int32_t(kCuts[0] - 3000));
    first->start();
    first->waitForBuffer(5s);
    const Samples heard = output.play(6000);
    EXPECT_EQ(heard.frames(), 6000);
    EXPECT_EQ(maxDifference(heard, 0, signal, kCuts[0] - 3000, 6000), 0.0f);
    ASSERT_TRUE(first->handedOver());
    auto second = first->takeNext();
    // A pause of the new current movie keeps its place too.
    second->stop();
    // The second song has played 6000 - 3000 frames, and stopping must not move that position.
    EXPECT_EQ(second->time(), 3000);
    second->start();
    EXPECT_EQ(maxDifference(output.play(1000), 0, signal, kCuts[0] + 3000, 1000), 0.0f);
}

TEST_F(GaplessManual, StopReachesTheNextMovieBeforeThePlayerNoticesTheHandOver) {
    auto first = open(0);
    ASSERT_TRUE(first);
    first->setNext(open(1));
    first->start();
    output.play(kCuts[0] + 10);
    ASSERT_TRUE(first->handedOver());
    // The caller still holds the first movie as the current one, so its stop has to reach the song
    // that is now sounding.
    first->stop();
    EXPECT_FALSE(first->next()->isPlaying());
}

TEST_F(GaplessManual, NextSongGivenAfterTheEndStartsAtOnce) {
    auto first = open(0);
    ASSERT_TRUE(first);
    first->start();
    // Asks for more than the 50001 frames of the song, so it runs out with no successor set.
    output.play(kAlbumFrames);
    ASSERT_TRUE(first->isDone());
    first->setNext(open(1));
    // Nothing pulls frames here, so the late setNext must bring about the hand-over by itself.
    ASSERT_TRUE(waitFor([&] { return first->handedOver(); }));
    EXPECT_TRUE(first->next()->isPlaying());
    // The second song begins at its very first frame, although it was queued late.
    EXPECT_EQ(maxDifference(output.play(1000), 0, signal, kCuts[0], 1000), 0.0f);
}

TEST_F(GaplessManual, ChangeOfFormatStartsTheNextSongInItsOwn) {
    const std::string mono = AudioFixtures::shared().dir() + "/manual-album/mono22k.flac";
    ASSERT_EQ(runTool({"sox", album.songs[1], "-r", "22050", "-c", "1", mono}), 0);
    // Resampled audio cannot be compared with the album's signal, so the decoded file is its own
    // reference.
    const Samples expected = decodeAll(mono);
    auto first = open(0);
    ASSERT_TRUE(first);
    auto next = Movie::open(mono, output);
    ASSERT_TRUE(next);
    next->waitForBuffer(5s);
    first->setNext(std::move(next));
    first->start();
    // The test's output changes format as the next movie starts, so it asks for the first
    // song's frames alone.
    const Samples heard = output.play(kCuts[0]);
    EXPECT_EQ(maxDifference(heard, 0, signal, 0, kCuts[0]), 0.0f);
    // No more frames are requested until the hand-over, so it must follow from the first song
    // running out.
    ASSERT_TRUE(waitFor([&] { return first->handedOver(); }));
    const Samples rest = output.play(expected.frames());
    EXPECT_EQ(rest.format, (AudioFormat{22050, 1}));
    ASSERT_EQ(rest.frames(), expected.frames());
    EXPECT_EQ(maxDifference(rest, 0, expected, 0, expected.frames()), 0.0f);
}

TEST_F(GaplessManual, GainAppliesFromTheFirstSampleOfEachSong) {
    auto first = open(0);
    auto second = open(1);
    ASSERT_TRUE(first && second);
    first->setGain(0.5f);
    second->setGain(0.25f);
    first->setNext(std::move(second));
    first->start();
    const Samples heard = output.play(kCuts[0] + 1000);
    for (int64_t i = 0; i < heard.frames() * 2; ++i) {
        // The samples are interleaved stereo, so the gain changes at index 100002, the left sample
        // of frame 50001.
        const float factor = i < kCuts[0] * 2 ? 0.5f : 0.25f;
        // Exact equality works because scaling these samples by a power of two does not round
        // them.
        ASSERT_EQ(heard.data[i], signal.data[i] * factor) << "sample " << i;
    }
}

} // namespace
} // namespace quavera::test
