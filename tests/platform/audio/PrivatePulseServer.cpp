/*
 * Runs a throwaway PulseAudio server with one null sink, records that sink's monitor to a file and
 * compares the recording with decoded samples. The order matters: the server must be ready and the
 * recorder writing before anything plays, and the recorder must have ended before its file is
 * read; hearGapless makes this whole run. The comparisons work on interleaved stereo floats, so
 * frame n starts at index 2n, and findFrames and framesFoundUnbroken are the two searches the
 * other helpers build on.
 */
#include "PrivatePulseServer.h"

#include "platform/audio/PulseOutput.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace quavera::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The wait reaps the child, so it has ended when this returns. Setting pid to -1 makes a second
// call do nothing, which lets the destructor follow an explicit stop(). The guard also keeps
// kill() from getting 0 or a negative number, which would signal a group of processes.
void stopProcess(int& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

PrivatePulseServer::PrivatePulseServer(const std::string& dir, bool listening)
    : dir_(dir), socket_(dir + "/native"), control_(listening ? socket_ : dir + "/control") {
    fs::create_directories(dir + "/run");
    fs::create_directories(dir + "/home");
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the server is started with it.
    std::ofstream(dir + "/server.pa")
        << "load-module module-native-protocol-unix socket=" << control_ << " auth-anonymous=1\n"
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

bool PrivatePulseServer::listen() {
    // Adds a second socket to the running server, asking for it through the control socket, the
    // only one that answers until then.
    return runTool({"pactl", "-s", controlServer(), "load-module", "module-native-protocol-unix",
                    "socket=" + socket_, "auth-anonymous=1"}) == 0;
}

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

std::vector<float> readFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Whole floats only: a recording that ends after 10 bytes yields 2 floats and drops the last 2
    // bytes.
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

// Where the expected frames start: the first 64 of them in order, with any silence the
// server played in between (an underrun may come within the first few milliseconds).
int64_t findFrames(const std::vector<float>& recorded, const Samples& expected) {
    const int64_t recordedFrames = int64_t(recorded.size() / 2);
    const int64_t window = std::min<int64_t>(64, expected.frames());
    for (int64_t r = 0; window > 0 && r < recordedFrames; ++r) {
        if (!sameFrame(&recorded[size_t(r) * 2], &expected.data[0]))
            continue;
        int64_t matched = 1;
        // A match is tested before silence, so a silent frame that is itself expected counts as
        // progress. With A B C expected, the recording 0 A 0 B C is found at frame 1, while 0 A X
        // B C gives up at X and tries the next start.
        for (int64_t q = r + 1; matched < window && q < recordedFrames; ++q) {
            const float* got = &recorded[size_t(q) * 2];
            if (sameFrame(got, &expected.data[size_t(matched) * 2]))
                ++matched;
            else if (!silentFrame(got))
                break;
        }
        if (matched == window)
            return r;
    }
    return -1;
}

int64_t framesFoundInOrder(const std::vector<float>& recorded, const Samples& expected) {
    const int64_t recordedFrames = int64_t(recorded.size() / 2);
    int64_t r = findFrames(recorded, expected);
    if (r < 0)
        return 0;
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

// Takes the first start where at least 64 frames match and returns the length of that run, even if
// a longer one comes later. Fewer than 64 expected frames therefore give 0.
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

Samples recordedFrom(const std::vector<float>& recorded, int64_t from, int64_t frames) {
    Samples samples{{44100, 2}, {}};
    const int64_t end = std::min<int64_t>(int64_t(recorded.size() / 2), from + frames);
    // A start that is negative or past the end gives no frames, which the searches report as not
    // found. Of 1000 recorded frames, 200 from frame 900 on give 100.
    if (from >= 0 && from < end)
        samples.data.assign(recorded.begin() + from * 2, recorded.begin() + end * 2);
    return samples;
}

int64_t whereHeard(const std::vector<float>& recorded, const Samples& expected, int64_t frame) {
    return findFrames(recorded, recordedFrom(expected.data, frame, 64));
}

int64_t framesUnbrokenAround(const std::vector<float>& recorded, const Samples& expected,
                             int64_t at, int64_t reach) {
    return framesFoundUnbroken(recorded, recordedFrom(expected.data, at - reach, 2 * reach));
}

GaplessHearing hearGapless(const std::string& dir, const std::vector<std::string>& songs,
                           const MovieOpen& open) {
    GaplessHearing heard;
    PrivatePulseServer server(dir);
    if (!server.ready())
        return heard;
    heard.serverStarted = true;
    const std::string recording = dir + "/monitor.raw";
    int recorder = startRecorder(server, recording);
    if (recorder <= 0) {
        heard.problem = "the recorder did not start";
        return heard;
    }
    // The variable is set just around connect(), so that this output finds the private server and
    // later connections in the test process are not sent there.
    setenv("PULSE_SERVER", server.server().c_str(), 1);
    auto output = PulseOutput::connect();
    unsetenv("PULSE_SERVER");
    if (!output) {
        heard.problem = "no connection to the private server";
    } else if (const std::size_t played = playGapless(*output, songs, open).size();
               played != songs.size()) {
        heard.problem =
            std::to_string(played) + " of " + std::to_string(songs.size()) + " songs played";
    } else {
        // What the server still holds plays out before the recording stops.
        std::this_thread::sleep_for(500ms);
    }
    stopProcess(recorder);
    heard.recorded = readFloats(recording);
    return heard;
}

} // namespace quavera::test
