#pragma once

#include "platform/audio/AudioFormat.h"

#include <cstdint>
#include <string>

namespace quavera {

// A 32-bit float WAV file that is complete after every append: the samples are written
// first, then the sizes in the header, each with its own system call, so a reader (or the
// file left by a killed process) always sees a valid file holding every sample but perhaps
// the newest ones.
class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    bool open(const std::string& path, AudioFormat format);
    bool isOpen() const { return fd_ >= 0; }
    AudioFormat format() const { return format_; }
    // False when the file could not take the samples (write error, 4 GiB limit of WAV).
    bool append(const float* frames, int count);
    int64_t framesWritten() const { return frames_; }

    static constexpr int kHeaderBytes = 58;

private:
    bool updateSizes();

    int fd_ = -1;
    AudioFormat format_;
    int64_t frames_ = 0;
};

} // namespace quavera
