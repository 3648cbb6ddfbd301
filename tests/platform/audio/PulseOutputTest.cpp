/*
 * Plays songs through PulseOutput into a private server and checks what its monitor recorded
 * against a plain decode of the same songs. Each test uses a folder of its own and skips where no
 * server can start; PULSE_SERVER leads connect() to the private socket. framesFoundInOrder proves
 * that nothing is lost or repeated but lets silence pass, so tests that forbid a gap also count
 * unbroken frames. Other tests take the server away in the middle of a song, or slow the decoder
 * through a wrapping reader.
 */
#include "platform/audio/PulseOutput.h"

#include "AudioFixtures.h"
#include "CutAlbum.h"
#include "PrivatePulseServer.h"
#include "platform/audio/MediaFileReader.h"
#include "platform/audio/Movie.h"
#include "platform/audio/SoundReader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace quavera::test {
namespace {

using namespace std::chrono_literals;

TEST(PulseOutput, PlaysTheSamplesInOrderThroughARealServerAcrossAPause) {
    const std::string dir = AudioFixtures::shared().dir() + "/pulse";
    PrivatePulseServer server(dir);
    if (!server.ready())
        GTEST_SKIP() << "pulseaudio could not start a private server here";
    setenv("PULSE_SERVER", server.server().c_str(), 1);

    const std::string recording = dir + "/monitor.raw";
    // Recording begins before the output connects, so the song's first frames cannot be missed.
    int recorder = startRecorder(server, recording);
    ASSERT_GT(recorder, 0);

    const std::string song = AudioFixtures::shared().file("flac");
    const Samples expected = decodeAll(song);
    {
        std::string error;
        auto output = PulseOutput::connect(&error);
        ASSERT_TRUE(output) << error;
        auto movie = Movie::open(song, *output);
        ASSERT_TRUE(movie);
        movie->start();
        // A pause halfway must lose nothing: the server keeps what it holds for the resume.
        ASSERT_TRUE(waitFor([&] { return movie->time() > 44100; }, 10s));
        movie->stop();
        // The pause reaches the recording as silence, which framesFoundInOrder steps over; a frame
        // dropped or played twice at the resume would end its count early.
        std::this_thread::sleep_for(300ms);
        movie->start();
        ASSERT_TRUE(waitFor([&] { return movie->isDone(); }, 30s));
        // What the server still holds plays out before the recording stops.
        std::this_thread::sleep_for(500ms);
    }
    stopProcess(recorder);
    unsetenv("PULSE_SERVER");

    const std::vector<float> recorded = readFloats(recording);
    EXPECT_EQ(framesFoundInOrder(recorded, expected), expected.frames());
}

TEST(PulseOutput, NextSongAfterAGapStartsWithItsFirstSample) {
    const std::string dir = AudioFixtures::shared().dir() + "/pulse-gap";
    PrivatePulseServer server(dir);
    if (!server.ready())
        GTEST_SKIP() << "pulseaudio could not start a private server here";
    const std::string recording = dir + "/monitor.raw";
    int recorder = startRecorder(server, recording);
    ASSERT_GT(recorder, 0);
    setenv("PULSE_SERVER", server.server().c_str(), 1);
    auto output = PulseOutput::connect();
    unsetenv("PULSE_SERVER");
    ASSERT_TRUE(output);
    // As the player does: the song ends, the stream runs dry for a moment, the next starts.
    const std::string song = AudioFixtures::shared().file("aiff");
    // Both rounds open a new Movie on the same output, so the second song starts on an output that
    // has already been used and left idle.
    for (int i = 0; i < 2; ++i) {
        auto movie = Movie::open(song, *output);
        ASSERT_TRUE(movie);
        movie->start();
        ASSERT_TRUE(waitFor([&] { return movie->isDone(); }, 30s));
        movie->stop();
        std::this_thread::sleep_for(400ms);
    }
    stopProcess(recorder);
    const Samples once = decodeAll(song);
    Samples twice = once;
    // The samples come from a separate copy, because inserting a vector's own range into itself is
    // not allowed. The doubled song makes the check cover both rounds: if the second lost its
    // first audible frame, the count would stop there.
    twice.data.insert(twice.data.end(), once.data.begin(), once.data.end());
    EXPECT_EQ(framesFoundInOrder(readFloats(recording), twice), twice.frames());
}

TEST(PulseOutput, ServerGoingAwayMidSongHoldsThePlaceWithoutHanging) {
    const std::string dir = AudioFixtures::shared().dir() + "/pulse-gone";
    PrivatePulseServer server(dir);
    if (!server.ready())
        GTEST_SKIP() << "pulseaudio could not start a private server here";
    setenv("PULSE_SERVER", server.server().c_str(), 1);
    auto output = PulseOutput::connect();
    unsetenv("PULSE_SERVER");
    ASSERT_TRUE(output);
    auto movie = Movie::open(AudioFixtures::shared().file("wav"), *output);
    ASSERT_TRUE(movie);
    movie->start();
    // Waits until playback is really under way, 4410 frames or 0.1 s at 44.1 kHz, so that the
    // server is lost in the middle of the song and not before it starts.
    ASSERT_TRUE(waitFor([&] { return movie->time() > 4410; }, 10s));
    server.stop();
    // Leaves the output time to notice the loss before the position is taken; from then on it must
    // stand still for a whole second.
    std::this_thread::sleep_for(300ms);
    const int32_t held = movie->time();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(movie->time(), held);
    EXPECT_FALSE(movie->isDone());
    // Halting, moving and ending all return with no server to talk to.
    movie->stop();
    movie->setTime(0);
    movie->start();
    movie.reset();
    output.reset();
}

TEST(PulseOutput, ThreeLosslessSongsAreHeardSampleExactWithoutAGap) {
    // The cuts are frame positions in the source, so the first song holds 50001 frames and the
    // second 101234 - 50001 = 51233. Each song has another format, so both joins also cross from
    // one decoder to another.
    const CutAlbum album =
        makeCutAlbum("pulse-album", 176400, {50001, 101234}, {"wav", "flac", "aiff"});
    ASSERT_TRUE(album.valid);
    const GaplessHearing heard =
        hearGapless(AudioFixtures::shared().dir() + "/pulse-gapless", album.songs);
    if (!heard.serverStarted)
        GTEST_SKIP() << "pulseaudio could not start a private server here";
    ASSERT_EQ(heard.problem, "");
    const Samples signal = decodeAll(album.source);
    // This count accepts silence between frames, so a gap at a join would pass it. The loop below
    // closes that hole by asking for 8192 unbroken frames on each side of each cut, 16384 in all.
    EXPECT_EQ(framesFoundInOrder(heard.recorded, signal), signal.frames());
    for (const int64_t cut : {50001, 101234})
        EXPECT_EQ(framesUnbrokenAround(heard.recorded, signal, cut), 2 * 8192) << "join at " << cut;
}

// The songs decoded one after the other reach the server every frame in order and without a
// break across each join, and those decodes lie where the signal was cut: LAME's delay and
// padding are gone.
TEST(PulseOutput, LameAlbumJoinsWithoutAHole) {
    const std::vector<int64_t> cuts = {50001, 101234};
    const CutAlbum album = makeCutAlbum("pulse-lame", 176400, cuts, {"mp3", "mp3", "mp3"});
    ASSERT_TRUE(album.valid);
    const GaplessHearing hearing =
        hearGapless(AudioFixtures::shared().dir() + "/pulse-lame-server", album.songs);
    if (!hearing.serverStarted)
        GTEST_SKIP() << "pulseaudio could not start a private server here";
    ASSERT_EQ(hearing.problem, "");

    const std::vector<float>& recorded = hearing.recorded;
    // The reference is the songs' own decodes end to end, since MP3 is lossy and the recording
    // cannot equal the source sample for sample.
    Samples decoded{{44100, 2}, {}};
    for (const std::string& song : album.songs) {
        const Samples one = decodeAll(song);
        decoded.data.insert(decoded.data.end(), one.data.begin(), one.data.end());
    }
    EXPECT_EQ(framesFoundInOrder(recorded, decoded), decoded.frames());
    const Samples signal = decodeAll(album.source);
    // Equal lengths are needed before going on: the loop uses each cut as a position in both the
    // decodes and the source.
    ASSERT_EQ(decoded.frames(), signal.frames());
    for (const int64_t cut : cuts) {
        EXPECT_EQ(framesUnbrokenAround(recorded, decoded, cut), 2 * 8192) << "join at " << cut;
        // Lined up with the signal where the join was heard.
        const int64_t before = whereHeard(recorded, decoded, cut - 8192);
        ASSERT_GE(before, 0) << "the join at " << cut << " was not heard";
        // Shifts the recording so that its frame numbers agree with the signal's. For the cut at
        // 50001 the search looks for frame 41809; if that was heard at 50000, the slice starts at
        // 8191 and the join lies at index 50001 of it, as in the signal.
        const Samples heard = recordedFrom(recorded, before - (cut - 8192), signal.frames());
        const Join join = measureJoin(heard, signal, cut);
        std::printf("join at %lld: shift %d frames, silent run %d frames, rms %.4f\n",
                    (long long)cut, join.shift, join.silentRun, join.rms);
        EXPECT_TRUE(join.clean()) << "join at " << cut;
    }
}

// The stream is reopened for the other rate only after the first song's last samples have
// been played out of the old one.
TEST(PulseOutput, ChangeOfRatePlaysTheFirstSongToItsEndBeforeTheNext) {
    const CutAlbum album = makeCutAlbum("pulse-rates", 88200, {44100}, {"wav", "wav"});
    ASSERT_TRUE(album.valid);
    const std::string resampled = AudioFixtures::shared().dir() + "/pulse-rates/song2-48k.flac";
    // Only the second song is converted, so the output has to change from 44.1 to 48 kHz between
    // the two.
    ASSERT_EQ(runTool({"sox", album.songs[1], "-r", "48000", resampled}), 0);
    const GaplessHearing heard = hearGapless(AudioFixtures::shared().dir() + "/pulse-rates-server",
                                             {album.songs[0], resampled});
    if (!heard.serverStarted)
        GTEST_SKIP() << "pulseaudio could not start a private server here";
    ASSERT_EQ(heard.problem, "");

    const std::vector<float>& recorded = heard.recorded;
    const Samples first = decodeAll(album.songs[0]);
    // Every frame of the first song must be there in one run, so its tail cannot have been cut off
    // by the reopening.
    ASSERT_EQ(framesFoundUnbroken(recorded, first), first.frames());
    int64_t end = 0;
    // framesFoundUnbroken returns a count and not a place, so the start is looked up again here.
    // Adding the song's length gives the first frame after it.
    for (int64_t r = 0; r + 64 <= int64_t(recorded.size() / 2); ++r) {
        if (sameFrame(&recorded[size_t(r) * 2], &first.data[0])) {
            end = r + first.frames();
            break;
        }
    }
    // Silence after the first song is allowed and only measured: the gap is printed, not checked.
    // The recording runs at 44.1 kHz, so 4410 silent frames print as 100.0 ms. What must hold is
    // that some sound follows.
    int64_t next = end;
    while (next < int64_t(recorded.size() / 2) && silentFrame(&recorded[size_t(next) * 2]))
        ++next;
    ASSERT_LT(next, int64_t(recorded.size() / 2)) << "the second song was not heard";
    std::printf("gap between the songs: %lld frames (%.1f ms)\n", (long long)(next - end),
                (next - end) * 1000.0 / 44100);
}

// A decoder slower than the sound at first (a loaded machine, a file on a sleeping disk):
// the song must start late rather than with silence inside it.
class SlowAtFirstReader final : public SoundReader {
public:
    // Takes over the reader and passes every call on to it, so it must not be null; the test's
    // opener checks that before wrapping.
    explicit SlowAtFirstReader(std::unique_ptr<SoundReader> inner) : inner_(std::move(inner)) {}
    AudioFormat sourceFormat() const override { return inner_->sourceFormat(); }
    int64_t totalFrames() const override { return inner_->totalFrames(); }
    const char* codecName() const override { return inner_->codecName(); }
    bool setOutputFormat(AudioFormat output) override { return inner_->setOutputFormat(output); }
    AudioFormat outputFormat() const override { return inner_->outputFormat(); }
    bool decodeNext(std::vector<float>& out) override {
        // The first chunk comes at once, the second late: what a loaded machine did.
        if (++calls_ == 2)
            std::this_thread::sleep_for(300ms);
        return inner_->decodeNext(out);
    }
    void seek(int64_t frame) override { inner_->seek(frame); }
    std::string metadata(const std::string& key) const override { return inner_->metadata(key); }

private:
    std::unique_ptr<SoundReader> inner_;
    // Counts decodeNext calls over the reader's whole life. A seek does not reset it, so the delay
    // comes once.
    int calls_ = 0;
};

TEST(PulseOutput, ADecoderBehindAtTheStartDelaysTheSongWithoutCuttingIt) {
    const std::string song = AudioFixtures::shared().file("wav");
    const GaplessHearing heard = hearGapless(
        AudioFixtures::shared().dir() + "/pulse-slow-server", {song},
        [](const std::string& path, AudioOutput& output) {
            // A file that cannot be opened gives a null movie instead of a wrapper around nothing.
            auto reader = MediaFileReader::open(path);
            return reader ? Movie::open(std::make_unique<SlowAtFirstReader>(std::move(reader)),
                                        output, path)
                          : nullptr;
        });
    if (!heard.serverStarted)
        GTEST_SKIP() << "pulseaudio could not start a private server here";
    ASSERT_EQ(heard.problem, "");
    const Samples expected = decodeAll(song);
    // The unbroken count is needed here, because framesFoundInOrder would accept the very silence
    // inside the song that this test forbids.
    EXPECT_EQ(framesFoundUnbroken(heard.recorded, expected), expected.frames());
}

TEST(PulseOutput, SoundComesBackWhereItStoppedWhenTheServerReturns) {
    const std::string dir = AudioFixtures::shared().dir() + "/pulse-back";
    const std::string song = AudioFixtures::shared().file("flac");
    const Samples expected = decodeAll(song);
    // Both live outside the block below, since the same output and movie must outlast the first
    // server and carry on with the second.
    std::unique_ptr<PulseOutput> output;
    std::unique_ptr<Movie> movie;
    int32_t held = 0;
    {
        PrivatePulseServer server(dir);
        if (!server.ready())
            GTEST_SKIP() << "pulseaudio could not start a private server here";
        setenv("PULSE_SERVER", server.server().c_str(), 1);
        output = PulseOutput::connect();
        unsetenv("PULSE_SERVER");
        ASSERT_TRUE(output);
        movie = Movie::open(song, *output);
        ASSERT_TRUE(movie);
        movie->start();
        ASSERT_TRUE(waitFor([&] { return movie->time() > 22050; }, 10s));
        server.stop();
        std::this_thread::sleep_for(300ms);
        held = movie->time();
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(movie->time(), held) << "the song moved on while no server was there";
    }
    // The recorder is listening before the player can find the server again.
    PrivatePulseServer again(dir, false);
    // Readiness is asked over the control socket, so this can succeed while the player's socket is
    // still closed.
    ASSERT_TRUE(again.ready());
    const std::string recording = dir + "/after.raw";
    int recorder = startRecorder(again, recording);
    ASSERT_GT(recorder, 0);
    // The same folder gives the same socket path as before, so the player can reconnect to the
    // address it already had. Nobody calls start() again: the movie has to go on by itself.
    ASSERT_TRUE(again.listen());
    EXPECT_TRUE(waitFor([&] { return movie->isDone(); }, 30s));
    std::this_thread::sleep_for(500ms);
    stopProcess(recorder);
    movie.reset();
    output.reset();

    // What the lost server held unplayed (its latency, about 0.1 s) is gone with it; the
    // rest of the song follows from there, every frame in order.
    const std::vector<float> recorded = readFloats(recording);
    int64_t resumedAt = -1;
    // Tries the held position first and then earlier ones, at most 22050 frames or half a second
    // back. With held at 30000 it goes from 30000 down to 7950 and stops at the first position
    // that was heard.
    for (int64_t from = held; from >= std::max<int64_t>(0, held - 22050) && resumedAt < 0; --from) {
        Samples rest{expected.format, {}};
        // The probe is 256 floats, or 128 stereo frames, and has to match in full; a shorter run
        // does not count.
        rest.data.assign(expected.data.begin() + from * 2, expected.data.begin() + from * 2 + 256);
        if (framesFoundUnbroken(recorded, rest) == 128)
            resumedAt = from;
    }
    ASSERT_GE(resumedAt, 0) << "the recording does not continue the song near frame " << held;
    // The sound may resume at most 8820 frames, 0.2 s at 44.1 kHz, before the held position.
    EXPECT_GE(resumedAt, held - 8820);
    Samples rest{expected.format, {}};
    rest.data.assign(expected.data.begin() + resumedAt * 2, expected.data.end());
    EXPECT_EQ(framesFoundUnbroken(recorded, rest), rest.frames());
}

} // namespace
} // namespace quavera::test
