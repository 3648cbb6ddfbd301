#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/PacedPump.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace quavera {

// The desktop's sound server through the PulseAudio API (PulseAudio itself or PipeWire's
// PulseAudio service). The server pulls samples on libpulse's own thread. When the server
// goes away (restarted after an update, a suspend) nothing is pulled, so the song holds its
// place, and a thread of its own connects again every second until the server is back.
class PulseOutput final : public AudioOutput {
public:
    // Nullptr when no server answers within the timeout; never starts one.
    static std::unique_ptr<PulseOutput> connect(std::string* error = nullptr, int timeoutMs = 3000);
    ~PulseOutput() override;

    std::string name() const override { return "pulse"; }
    AudioFormat negotiate(AudioFormat wanted) override { return wanted; }
    void wake() override;
    void pause() override;
    void discardQueued() override;

private:
    PulseOutput() = default;
    bool start(std::string& error, int timeoutMs);
    bool connectContext(const char* server, std::string& error, int timeoutMs);
    void dropContext();
    bool reconnect();
    void reconnectLoop();
    void serverLost(const char* why);
    void prepare(AudioFormat format, bool afterQueued) override;
    bool openStream(AudioFormat format);
    void closeStream();
    void fill();
    void endOfSamples();
    void cork(bool corked);
    bool usable() const;
    void refused(const char* why);
    template <class Ready> bool waitFor(Ready ready, int timeoutMs);

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, size_t bytes, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    AudioFormat streamFormat_;
    int timeoutMs_ = 3000;
    std::string server_; // the one first answered, asked again after a loss
    std::atomic<bool> lost_{false};
    std::atomic<bool> quit_{false};
    // A stream the server refuses (a format it cannot take) plays on silently, as with the
    // null output, so the song still moves on.
    std::unique_ptr<PacedPump> fallback_;

    std::mutex reconnectMutex_;
    std::condition_variable reconnectWanted_;
    bool lossPending_ = false;
    std::thread reconnector_;
};

} // namespace quavera
