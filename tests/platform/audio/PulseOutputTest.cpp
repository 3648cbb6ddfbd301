#include "platform/audio/PulseOutput.h"

#include "AudioFixtures.h"
#include "CutAlbum.h"
#include "platform/audio/Movie.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

namespace quavera::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

template <class Ready> bool waitFor(Ready ready, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

void stopProcess(int& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// A PulseAudio server of the test's own: private runtime and home folders, one null sink
// that does not rewind (so what reaches its monitor is what was written, once). The server
// and the recorder end with the test process, even when it crashes. A server started
// without `listening` answers only on a control socket (for the recorder) until listen().
class PrivatePulseServer {
public:
    explicit PrivatePulseServer(const std::string& dir, bool listening = true)
        : dir_(dir), socket_(dir + "/native"), control_(listening ? socket_ : dir + "/control") {
        fs::create_directories(dir + "/run");
        fs::create_directories(dir + "/home");
        std::ofstream(dir + "/server.pa")
            << "load-module module-native-protocol-unix socket=" << control_
            << " auth-anonymous=1\n"
            << "load-module module-null-sink sink_name=" << kSink
            << " format=float32le rate=44100 channels=2 norewinds=1\n"
            << "set-default-sink " << kSink << "\n";
        pid_ = spawnTool({"setpriv", "--pdeathsig", "TERM", "pulseaudio", "-n", "--daemonize=no",
                          "--exit-idle-time=-1", "--use-pid-file=no", "-F", dir + "/server.pa"},
                         {}, {"HOME=" + dir + "/home", "XDG_RUNTIME_DIR=" + dir + "/run"});
        ready_ = pid_ > 0 && waitFor(
                                 [this] {
                                     return runTool({"pactl", "-s", controlServer(), "info"}) == 0;
                                 },
                                 10s);
    }
    ~PrivatePulseServer() { stop(); }
    void stop() { stopProcess(pid_); }

    bool ready() const { return ready_; }
    std::string server() const { return "unix:" + socket_; }
    std::string controlServer() const { return "unix:" + control_; }
    bool listen() {
        return runTool({"pactl", "-s", controlServer(), "load-module",
                        "module-native-protocol-unix", "socket=" + socket_, "auth-anonymous=1"}) ==
               0;
    }
    static constexpr const char* kSink = "quavera_test";

private:
    std::string dir_;
    std::string socket_;
    std::string control_;
    int pid_ = -1;
    bool ready_ = false;
};

std::vector<float> readFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

bool sameFrame(const float* a, const float* b) {
    return std::fabs(a[0] - b[0]) < 1e-6f && std::fabs(a[1] - b[1]) < 1e-6f;
}

bool silentFrame(const float* a) {
    return a[0] == 0.0f && a[1] == 0.0f;
}

// Walks the recording for the expected stereo frames in order, allowing stretches of
// silence (underruns) between them; returns how many expected frames were found.
int64_t framesFoundInOrder(const std::vector<float>& recorded, const Samples& expected) {
    const int64_t recordedFrames = int64_t(recorded.size() / 2);
    const int64_t window = 64;
    int64_t r = 0;
    for (; r + window <= recordedFrames; ++r) {
        bool match = true;
        for (int64_t i = 0; i < window && match; ++i)
            match = sameFrame(&recorded[size_t(r + i) * 2], &expected.data[size_t(i) * 2]);
        if (match)
            break;
    }
    int64_t e = 0;
    for (; r < recordedFrames && e < expected.frames(); ++r) {
        const float* got = &recorded[size_t(r) * 2];
        if (sameFrame(got, &expected.data[size_t(e) * 2]))
            ++e;
        else if (!silentFrame(got))
            break;
    }
    return e;
}

// Where the expected frames start in the recording and how many follow there without a
// single frame missing, repeated or silent in between.
int64_t framesFoundUnbroken(const std::vector<float>& recorded, const Samples& expected) {
    const int64_t recordedFrames = int64_t(recorded.size() / 2);
    for (int64_t r = 0; r + 64 <= recordedFrames; ++r) {
        int64_t e = 0;
        while (r + e < recordedFrames && e < expected.frames() &&
               sameFrame(&recorded[size_t(r + e) * 2], &expected.data[size_t(e) * 2]))
            ++e;
        if (e >= 64)
            return e;
    }
    return 0;
}

// A parec of the private server's sink monitor, as raw stereo floats.
int startRecorder(const PrivatePulseServer& server, const std::string& path) {
    const int pid =
        spawnTool({"setpriv", "--pdeathsig", "TERM", "parec", "-s", server.controlServer(), "-d",
                   std::string(PrivatePulseServer::kSink) + ".monitor", "--format=float32le",
                   "--rate=44100", "--channels=2", "--raw"},
                  path);
    if (pid > 0 && !waitFor([&] { return fs::exists(path) && fs::file_size(path) > 0; }, 10s)) {
        int stuck = pid;
        stopProcess(stuck);
        return -1;
    }
    return pid;
}

TEST(PulseOutput, PlaysTheSamplesInOrderThroughARealServerAcrossAPause) {
    const std::string dir = AudioFixtures::shared().dir() + "/pulse";
    PrivatePulseServer server(dir);
    if (!server.ready())
        GTEST_SKIP() << "pulseaudio could not start a private server here";
    setenv("PULSE_SERVER", server.server().c_str(), 1);

    const std::string recording = dir + "/monitor.raw";
    int recorder = spawnTool({"setpriv", "--pdeathsig", "TERM", "parec", "-s", server.server(),
                              "-d", std::string(PrivatePulseServer::kSink) + ".monitor",
                              "--format=float32le", "--rate=44100", "--channels=2", "--raw"},
                             recording);
    ASSERT_GT(recorder, 0);
    ASSERT_TRUE(
        waitFor([&] { return fs::exists(recording) && fs::file_size(recording) > 0; }, 10s));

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
    int recorder = spawnTool({"setpriv", "--pdeathsig", "TERM", "parec", "-s", server.server(),
                              "-d", std::string(PrivatePulseServer::kSink) + ".monitor",
                              "--format=float32le", "--rate=44100", "--channels=2", "--raw"},
                             recording);
    ASSERT_GT(recorder, 0);
    ASSERT_TRUE(
        waitFor([&] { return fs::exists(recording) && fs::file_size(recording) > 0; }, 10s));
    setenv("PULSE_SERVER", server.server().c_str(), 1);
    auto output = PulseOutput::connect();
    unsetenv("PULSE_SERVER");
    ASSERT_TRUE(output);
    // As the player does: the song ends, the stream runs dry for a moment, the next starts.
    const std::string song = AudioFixtures::shared().file("aiff");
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
    ASSERT_TRUE(waitFor([&] { return movie->time() > 4410; }, 10s));
    server.stop();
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
    const CutAlbum album =
        makeCutAlbum("pulse-album", 176400, {50001, 101234}, {"wav", "flac", "aiff"});
    ASSERT_TRUE(album.valid);
    const std::string dir = AudioFixtures::shared().dir() + "/pulse-gapless";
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
    EXPECT_EQ(playGapless(*output, album.songs).size(), 3u);
    std::this_thread::sleep_for(500ms);
    stopProcess(recorder);
    const Samples signal = decodeAll(album.source);
    EXPECT_EQ(framesFoundUnbroken(readFloats(recording), signal), signal.frames());
}

// The stream is reopened for the other rate only after the first song's last samples have
// been played out of the old one.
TEST(PulseOutput, ChangeOfRatePlaysTheFirstSongToItsEndBeforeTheNext) {
    const CutAlbum album = makeCutAlbum("pulse-rates", 88200, {44100}, {"wav", "wav"});
    ASSERT_TRUE(album.valid);
    const std::string resampled = AudioFixtures::shared().dir() + "/pulse-rates/song2-48k.flac";
    ASSERT_EQ(runTool({"sox", album.songs[1], "-r", "48000", resampled}), 0);
    const std::string dir = AudioFixtures::shared().dir() + "/pulse-rates-server";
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
    EXPECT_EQ(playGapless(*output, {album.songs[0], resampled}).size(), 2u);
    std::this_thread::sleep_for(500ms);
    stopProcess(recorder);

    const std::vector<float> recorded = readFloats(recording);
    const Samples first = decodeAll(album.songs[0]);
    ASSERT_EQ(framesFoundUnbroken(recorded, first), first.frames());
    int64_t end = 0;
    for (int64_t r = 0; r + 64 <= int64_t(recorded.size() / 2); ++r) {
        if (sameFrame(&recorded[size_t(r) * 2], &first.data[0])) {
            end = r + first.frames();
            break;
        }
    }
    int64_t next = end;
    while (next < int64_t(recorded.size() / 2) && silentFrame(&recorded[size_t(next) * 2]))
        ++next;
    ASSERT_LT(next, int64_t(recorded.size() / 2)) << "the second song was not heard";
    std::printf("gap between the songs: %lld frames (%.1f ms)\n", (long long)(next - end),
                (next - end) * 1000.0 / 44100);
}

TEST(PulseOutput, SoundComesBackWhereItStoppedWhenTheServerReturns) {
    const std::string dir = AudioFixtures::shared().dir() + "/pulse-back";
    const std::string song = AudioFixtures::shared().file("flac");
    const Samples expected = decodeAll(song);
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
    ASSERT_TRUE(again.ready());
    const std::string recording = dir + "/after.raw";
    int recorder = startRecorder(again, recording);
    ASSERT_GT(recorder, 0);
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
    for (int64_t from = held; from >= std::max<int64_t>(0, held - 22050) && resumedAt < 0; --from) {
        Samples rest{expected.format, {}};
        rest.data.assign(expected.data.begin() + from * 2, expected.data.begin() + from * 2 + 256);
        if (framesFoundUnbroken(recorded, rest) == 128)
            resumedAt = from;
    }
    ASSERT_GE(resumedAt, 0) << "the recording does not continue the song near frame " << held;
    EXPECT_GE(resumedAt, held - 8820);
    Samples rest{expected.format, {}};
    rest.data.assign(expected.data.begin() + resumedAt * 2, expected.data.end());
    EXPECT_EQ(framesFoundUnbroken(recorded, rest), rest.frames());
}

} // namespace
} // namespace quavera::test
