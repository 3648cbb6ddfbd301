#pragma once

#include "AudioFixtures.h"
#include "CutAlbum.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace quavera::test {

template <class Ready> bool waitFor(Ready ready, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Ends a process the test started and forgets it.
void stopProcess(int& pid);

// A PulseAudio server of the test's own: private runtime and home folders, one null sink
// that does not rewind (so what reaches its monitor is what was written, once). The server
// and the recorder end with the test process, even when it crashes. A server started
// without `listening` answers only on a control socket (for the recorder) until listen().
class PrivatePulseServer {
public:
    explicit PrivatePulseServer(const std::string& dir, bool listening = true);
    ~PrivatePulseServer() { stop(); }
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;
    void stop() { stopProcess(pid_); }

    bool ready() const { return ready_; }
    std::string server() const { return "unix:" + socket_; }
    std::string controlServer() const { return "unix:" + control_; }
    bool listen();
    static constexpr const char* kSink = "quavera_test";

private:
    std::string dir_;
    std::string socket_;
    std::string control_;
    int pid_ = -1;
    bool ready_ = false;
};

// A parec of the private server's sink monitor into `path`, as raw stereo floats at
// 44.1 kHz; its process id once it records, or -1.
int startRecorder(const PrivatePulseServer& server, const std::string& path);
std::vector<float> readFloats(const std::string& path);

bool sameFrame(const float* a, const float* b);
bool silentFrame(const float* a);

// Where the first 64 expected stereo frames start in the recording, or -1.
int64_t findFrames(const std::vector<float>& recorded, const Samples& expected);
// Walks the recording for the expected stereo frames in order, allowing stretches of
// silence (underruns) between them; returns how many expected frames were found.
int64_t framesFoundInOrder(const std::vector<float>& recorded, const Samples& expected);
// Where the expected frames start in the recording and how many follow there without a
// single frame missing, repeated or silent in between.
int64_t framesFoundUnbroken(const std::vector<float>& recorded, const Samples& expected);
// `frames` recorded stereo frames from `from` on (fewer when the recording ends).
Samples recordedFrom(const std::vector<float>& recorded, int64_t from, int64_t frames);
// Where the expected frames from `frame` on were heard: the recording's frame, or -1.
int64_t whereHeard(const std::vector<float>& recorded, const Samples& expected, int64_t frame);
// How many of the `reach` expected frames before and after `at` (a join) follow one another
// in the recording without a frame missing, repeated or silent between them. A machine too
// busy to feed the server elsewhere in a song (an underrun) does not count against a join.
int64_t framesUnbrokenAround(const std::vector<float>& recorded, const Samples& expected,
                             int64_t at, int64_t reach = 8192);

// What a private server in `dir` recorded while the songs played one after the other through
// one output, as playGapless plays them. `problem` names what went wrong (no recorder, no
// connection, a song not played); serverStarted is false where pulseaudio cannot run.
struct GaplessHearing {
    bool serverStarted = false;
    std::string problem;
    std::vector<float> recorded;
};
GaplessHearing hearGapless(const std::string& dir, const std::vector<std::string>& songs,
                           const MovieOpen& open = {});

} // namespace quavera::test
