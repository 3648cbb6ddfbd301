#include "WavFileWriter.h"

#include <bit>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quavera {
namespace {

void put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

bool writeAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// RIFF header of an IEEE-float WAV: "fmt " with the 18-byte form non-PCM data asks for, then
// "fact" with the frame count, then "data".
void header(uint8_t* h, AudioFormat format, uint32_t dataBytes, uint32_t frames) {
    const uint32_t blockAlign = 4 * format.channels;
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, WavFileWriter::kHeaderBytes - 8 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 18);
    put16(h + 20, 3); // WAVE_FORMAT_IEEE_FLOAT
    put16(h + 22, format.channels);
    put32(h + 24, format.sampleRate);
    put32(h + 28, format.sampleRate * blockAlign);
    put16(h + 32, blockAlign);
    put16(h + 34, 32);
    put16(h + 36, 0);
    std::memcpy(h + 38, "fact", 4);
    put32(h + 42, 4);
    put32(h + 46, frames);
    std::memcpy(h + 50, "data", 4);
    put32(h + 54, dataBytes);
}

} // namespace

WavFileWriter::~WavFileWriter() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool WavFileWriter::open(const std::string& path, AudioFormat format) {
    if (fd_ >= 0 || !format.valid())
        return false;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return false;
    format_ = format;
    uint8_t h[kHeaderBytes];
    header(h, format_, 0, 0);
    if (!writeAll(fd_, h, sizeof h)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool WavFileWriter::append(const float* frames, int count) {
    if (fd_ < 0 || count <= 0)
        return fd_ >= 0;
    const uint64_t blockAlign = 4 * format_.channels;
    if ((frames_ + count) * blockAlign + kHeaderBytes - 8 > UINT32_MAX)
        return false;
    // WAV stores little-endian floats, the in-memory order on the machines we build for.
    static_assert(std::endian::native == std::endian::little);
    if (!writeAll(fd_, frames, count * blockAlign))
        return false;
    frames_ += count;
    return updateSizes();
}

// One write for the three sizes, so a reader almost never sees them disagree; either way
// each of them only ever counts samples already in the file.
bool WavFileWriter::updateSizes() {
    uint8_t h[kHeaderBytes];
    header(h, format_, uint32_t(frames_ * 4 * format_.channels), uint32_t(frames_));
    return ::pwrite(fd_, h + 4, kHeaderBytes - 4, 4) == kHeaderBytes - 4;
}

} // namespace quavera
