/*
 * Plays whole movies and checks position, volume, seeking and the samples that reach the output.
 * The file and null outputs run by themselves, so those tests wait for isDone(). The MovieManual
 * tests use an output that moves only when the test pulls, which makes exact frame positions
 * predictable. The remaining tests cover opening by path and reading text tags. Expected samples
 * come from decoding the same fixture directly.
 */
#include "platform/audio/Movie.h"

#include "AudioFixtures.h"
#include "ManualOutput.h"
#include "platform/audio/FileOutput.h"
#include "platform/audio/NullOutput.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace quavera::test {
namespace {

using namespace std::chrono_literals;

std::string fixture(const char* kind) {
    const std::string path = AudioFixtures::shared().file(kind);
    if (path.empty())
        ADD_FAILURE() << "could not encode the fixture " << kind;
    return path;
}

std::string scratchPath(const std::string& name) {
    return AudioFixtures::shared().dir() + "/" + name;
}

// Waits (without asserting on time) until the movie has played out.
bool waitUntilDone(const Movie& movie) {
    // The limit only keeps a stalled movie from hanging the test run; the caller gets false and
    // reports the failure.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!movie.isDone()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Joins the tails of several decodes: each pair names the samples and the first frame to take, and
// everything up to their end follows. The format comes from the first part, so the list must not
// be empty and the parts must share one format.
Samples concat(std::initializer_list<std::pair<const Samples*, int64_t>> parts) {
    Samples out{parts.begin()->first->format, {}};
    for (const auto& [samples, from] : parts)
        out.data.insert(out.data.end(), samples->data.begin() + from * samples->format.channels,
                        samples->data.end());
    return out;
}

TEST(MovieFileOutput, WritesExactlyTheDecodedSamplesSongAfterSong) {
    const std::string path = scratchPath("played.wav");
    const std::vector<const char*> songs = {"flac", "mp3", "aac.m4a"};
    {
        // One output takes all three songs, so they land in the same WAV file one after another.
        // The block ends its life before the file is read.
        FileOutput output(path, Pacing::AsFastAsAsked);
        for (const char* kind : songs) {
            auto movie = Movie::open(fixture(kind), output);
            ASSERT_TRUE(movie);
            movie->start();
            ASSERT_TRUE(waitUntilDone(*movie));
            EXPECT_EQ(movie->time(), movie->duration());
        }
    }
    const WavFile wav = readWav(path);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.samples.format, (AudioFormat{44100, 2}));
    int64_t at = 0;
    for (const char* kind : songs) {
        SCOPED_TRACE(kind);
        const Samples expected = decodeAll(fixture(kind));
        // Each song must begin on the very frame where the one before it ended, so a gap, an
        // overlap or leftover encoder padding makes this comparison fail.
        EXPECT_EQ(maxDifference(wav.samples, at, expected, 0, expected.frames()), 0.0f);
        at += expected.frames();
    }
    // Catches extra frames after the last song, which the comparisons above would not see.
    EXPECT_EQ(wav.samples.frames(), at);
}

TEST(MovieFileOutput, FileIsValidWhileItGrows) {
    const std::string path = scratchPath("growing.wav");
    const Samples expected = decodeAll(fixture("wav"));
    // Real-time pacing stretches the writing over the length of the song, so that the loop can
    // read the file while it is incomplete.
    FileOutput output(path, Pacing::RealTime);
    auto movie = Movie::open(fixture("wav"), output);
    ASSERT_TRUE(movie);
    movie->start();
    int reads = 0;
    while (!movie->isDone() && reads < 400) {
        const WavFile wav = readWav(path);
        ASSERT_TRUE(wav.valid) << "read " << reads;
        // The RIFF size leaves out the first 8 bytes of the file, and 58 bytes of header come
        // before the samples. The header may lag behind the data but must not promise bytes that
        // are not there yet.
        EXPECT_LE(wav.riffSize + 8, wav.fileSize);
        EXPECT_LE(wav.dataSize + 58, wav.fileSize);
        EXPECT_EQ(maxDifference(wav.samples, 0, expected, 0, wav.samples.frames()), 0.0f);
        ++reads;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(waitUntilDone(*movie));
    // The reads above accept a shorter file; only here must the whole song have arrived.
    EXPECT_EQ(readWav(path).samples.frames(), expected.frames());
}

TEST(MovieFileOutput, LaterSongsTakeTheFormatOfTheFirst) {
    const std::string other = scratchPath("mono22k.flac");
    ASSERT_EQ(runTool({"sox", AudioFixtures::shared().source(), "-r", "22050", "-c", "1", other}),
              0);
    FileOutput output(scratchPath("mixed.wav"), Pacing::AsFastAsAsked);
    // Opening is enough to settle the format of the output: the first movie is not started, yet
    // the second one is converted to its rate and channels.
    auto first = Movie::open(fixture("wav"), output);
    auto second = Movie::open(other, output);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->outputFormat(), (AudioFormat{44100, 2}));
    // Time still counts the frames of the file, not of the output: 44100 frames at 22050 Hz are
    // two seconds, although the output runs at 44100 Hz.
    EXPECT_EQ(second->timeScale(), 22050);
    EXPECT_EQ(second->duration(), 44100);
    second->start();
    ASSERT_TRUE(waitUntilDone(*second));
    EXPECT_EQ(second->time(), second->duration());
}

TEST(MovieFileOutput, NullOutputPlaysToTheEndToo) {
    NullOutput output(Pacing::AsFastAsAsked);
    auto movie = Movie::open(fixture("mp3"), output);
    ASSERT_TRUE(movie);
    movie->start();
    EXPECT_TRUE(waitUntilDone(*movie));
}

class MovieManual : public testing::Test {
protected:
    std::unique_ptr<Movie> open(const char* kind) {
        auto movie = Movie::open(fixture(kind), output);
        // Waits for the decoder to buffer something, so that the first pull does not come back
        // empty merely because decoding has just begun.
        if (movie)
            movie->waitForBuffer(5s);
        return movie;
    }
    // A member, so it outlives the movies that the tests hold in local variables.
    ManualOutput output;
};

TEST_F(MovieManual, TimesAreSampleFramesOfTheFile) {
    auto movie = open("mp3");
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->timeScale(), 44100);
    EXPECT_EQ(movie->duration(), AudioFixtures::kSourceFrames);
    EXPECT_EQ(movie->time(), 0);
    EXPECT_FALSE(movie->isDone());
    movie->start();
    output.play(3000);
    // The position advances by the frames pulled, not by the clock.
    EXPECT_EQ(movie->time(), 3000);
}

TEST_F(MovieManual, VolumeChangeIsHeardWithinOneBuffer) {
    const Samples all = decodeAll(fixture("wav"));
    auto movie = open("wav");
    ASSERT_TRUE(movie);
    movie->setVolume(0.5f);
    movie->start();
    // 1024 frames are one buffer of the default size, so each of the three plays is meant to show
    // a single buffer: before, during and after the change.
    const Samples half = output.play(1024);
    movie->setVolume(0.25f);
    const Samples ramp = output.play(1024);
    const Samples quarter = output.play(1024);
    for (int64_t i = 0; i < 1024 * 2; ++i) {
        // Exact comparison works because 0.5 and 0.25 are powers of two, so the products are not
        // rounded. The factor 2 in the indices stands for the two interleaved channels.
        ASSERT_EQ(half.data[i], all.data[i] * 0.5f);
        ASSERT_EQ(quarter.data[i], all.data[2048 * 2 + i] * 0.25f);
    }
    // The buffer in between glides from one volume to the other and ends on the new one.
    EXPECT_EQ(ramp.data[1023 * 2], all.data[2047 * 2] * 0.25f);
    EXPECT_NEAR(ramp.data[0], all.data[1024 * 2] * 0.5f, 0.001f);
}

TEST_F(MovieManual, StopKeepsThePosition) {
    const Samples all = decodeAll(fixture("flac"));
    auto movie = open("flac");
    ASSERT_TRUE(movie);
    movie->start();
    Samples heard = output.play(5000);
    movie->stop();
    EXPECT_EQ(output.pauses, 1);
    EXPECT_FALSE(movie->isPlaying());
    Samples none{heard.format, {}};
    // A stopped movie yields no frames, and the empty pull must not move the position either.
    EXPECT_EQ(output.pullOnce(none, 1024).frames, 0);
    EXPECT_EQ(movie->time(), 5000);
    movie->start();
    // Asks for more than is left, so that the pulls run into the end of the source; that is what
    // lets isDone() become true below.
    const Samples rest = output.play(all.frames());
    heard.data.insert(heard.data.end(), rest.data.begin(), rest.data.end());
    ASSERT_EQ(heard.frames(), all.frames());
    // Both halves together equal the straight decode, so stopping neither lost nor repeated a
    // frame at 5000.
    EXPECT_EQ(maxDifference(heard, 0, all, 0, all.frames()), 0.0f);
    EXPECT_TRUE(movie->isDone());
}

TEST_F(MovieManual, SetTimeMovesAtOnceAndDropsWhatWasQueued) {
    for (const char* kind : {"mp3", "aac.m4a", "alac.m4a"}) {
        SCOPED_TRACE(kind);
        const Samples all = decodeAll(fixture(kind));
        auto movie = open(kind);
        ASSERT_TRUE(movie);
        movie->start();
        const Samples before = output.play(2048);
        // Read afresh on each round, because the output and its counter are shared by all three
        // formats.
        const int discards = output.discards;
        movie->setTime(60000);
        movie->task();
        // The new position shows before anything is pulled again, and the seek has discarded the
        // queue exactly once.
        EXPECT_EQ(movie->time(), 60000);
        EXPECT_EQ(output.discards, discards + 1);
        const Samples after = output.play(all.frames());
        // The tail of the decode from frame 60000 on. What was decoded ahead before the seek must
        // not turn up in front of it.
        const Samples expected = concat({{&all, 60000}});
        ASSERT_EQ(after.frames(), expected.frames());
        EXPECT_EQ(maxDifference(before, 0, all, 0, 2048), 0.0f);
        EXPECT_EQ(maxDifference(after, 0, expected, 0, expected.frames()), 0.0f);
        EXPECT_TRUE(movie->isDone());
    }
}

TEST_F(MovieManual, SetTimeIsClampedToTheMovie) {
    auto movie = open("wav");
    ASSERT_TRUE(movie);
    movie->setTime(-5);
    EXPECT_EQ(movie->time(), 0);
    movie->setTime(movie->duration() + 1000);
    EXPECT_EQ(movie->time(), movie->duration());
    movie->start();
    // The movie is already at its end, but it has to be started and pulled once before the test
    // expects it to be done.
    output.play(1024);
    EXPECT_TRUE(movie->isDone());
}

TEST_F(MovieManual, RecentSamplesAreTheNewestPlayed) {
    auto movie = open("wav");
    ASSERT_TRUE(movie);
    movie->start();
    const Samples heard = output.play(3000);
    float recent[2 * 256];
    ASSERT_EQ(output.copyRecentSamples(recent, 256), 256);
    // Of 3000 frames heard, the newest 256 are frames 2744 to 2999, oldest first and with the
    // channels interleaved.
    for (int i = 0; i < 2 * 256; ++i)
        ASSERT_EQ(recent[i], heard.data[(3000 - 256) * 2 + i]);
}

TEST_F(MovieManual, StartingAnotherMovieTakesTheOutputOver) {
    const Samples second = decodeAll(fixture("flac"));
    auto a = open("mp3");
    auto b = open("flac");
    ASSERT_TRUE(a && b);
    a->start();
    output.play(1000);
    b->start();
    const Samples heard = output.play(1000);
    EXPECT_EQ(maxDifference(heard, 0, second, 0, 1000), 0.0f);
    // The first movie keeps the position it had when it lost the output, and the pulls after that
    // count for the second alone.
    EXPECT_EQ(a->time(), 1000);
    EXPECT_EQ(b->time(), 1000);
    a.reset(); // the movie no longer attached leaves the output alone
    EXPECT_EQ(output.play(1000).frames(), 1000);
    EXPECT_EQ(b->time(), 2000);
}

TEST(MovieOpen, GivesNoMovieForWhatCannotPlay) {
    NullOutput output;
    // The text file carries a sound extension, so the refusal has to come from its content.
    const std::string text = scratchPath("readme.m4a");
    FILE* file = std::fopen(text.c_str(), "w");
    std::fputs("not a song\n", file);
    std::fclose(file);
    EXPECT_FALSE(Movie::open(scratchPath("no such song.mp3"), output));
    EXPECT_FALSE(Movie::open(text, output));
    EXPECT_FALSE(Movie::open("", output));
}

TEST(MovieOpen, FindsTheFileUnderItsOtherUnicodeNormalisation) {
    NullOutput output;
    const std::string composed = "Am\xC3\xA9lie";    // é as one code point (NFC)
    const std::string decomposed = "Ame\xCC\x81lie"; // e + combining acute (NFD)
    // The two spellings look alike but differ in bytes, so opening the name as given finds nothing
    // on a file system that compares bytes.
    const std::string onDisk = scratchPath(decomposed + ".flac");
    std::filesystem::copy_file(fixture("flac"), onDisk,
                               std::filesystem::copy_options::overwrite_existing);
    auto movie = Movie::open(scratchPath(composed + ".flac"), output);
    ASSERT_TRUE(movie);
    // The movie reports the name that exists on disk, not the one that was asked for.
    EXPECT_EQ(movie->path(), onDisk);

    // The opposite direction, with another extension so that the first copy cannot be what is
    // found.
    const std::string onDisk2 = scratchPath(composed + ".wav");
    std::filesystem::copy_file(fixture("wav"), onDisk2,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(Movie::open(scratchPath(decomposed + ".wav"), output));
}

TEST(MovieUserData, TextTagsByTheirFourCharacterTypes) {
    NullOutput output;
    auto movie = Movie::open(fixture("tagged.m4a"), output);
    ASSERT_TRUE(movie);
    struct Case {
        const char* type;
        const char* text;
    };
    const Case cases[] = {
        {"\xC2\xA9nam", "Sweep Title"},
        {"\xA9nam", "Sweep Title"},
        {"\xC2\xA9"
         "ART",
         "Sweep Artist"},
        {"\xC2\xA9"
         "alb",
         "Sweep Album"},
        {"\xC2\xA9wrt", ""},
        {"name", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(movie->userDataText(c.type), c.text) << c.type;
}

} // namespace
} // namespace quavera::test
