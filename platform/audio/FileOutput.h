#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/PacedPump.h"
#include "platform/audio/WavFileWriter.h"

#include <atomic>
#include <mutex>

namespace quavera {

// Writes exactly the samples that would have been heard (after volume), song after song,
// into one WAV file. The first song fixes the file's format; later songs are converted to it.
class FileOutput final : public AudioOutput {
public:
    explicit FileOutput(std::string path, Pacing pacing = Pacing::RealTime);
    ~FileOutput() override;

    std::string name() const override { return "file"; }
    AudioFormat negotiate(AudioFormat wanted) override;
    void wake() override { pump_.wake(); }

    const std::string& path() const { return path_; }
    int64_t framesWritten() const;

private:
    void write(const float* frames, int count);

    std::string path_;
    mutable std::mutex mutex_;
    WavFileWriter writer_;
    bool failed_ = false;
    PacedPump pump_; // last: its thread uses the members above
};

} // namespace quavera
