/*
 * Moves whole files between disk and byte vectors, and turns RIFF/WAVE bytes into signed 32-bit
 * samples plus their format. parse_wav walks the chunks in file order, remembers the format chunk,
 * and returns once it has converted the first data chunk that follows it. Failures to open, parse
 * or write surface as EncodeError.
 */
#include "wav_file.h"

#include <cstdio>
#include <cstring>

namespace ttaencoder {
namespace {

// Goes from the last byte down, so bytes 34 12 give 0x1234; n may be at most 4.
uint32_t le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

} // namespace

WavFile parse_wav(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw EncodeError("not a RIFF/WAVE file");
    WavFile wav;
    bool have_fmt = false;
    uint16_t tag = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = le(b.data() + pos + 4, 4);
        const uint8_t* body = b.data() + pos + 8;
        const size_t avail = b.size() - pos - 8;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            tag = static_cast<uint16_t>(le(body, 2));
            // The extensible tag defers to a sub-format field, whose first two bytes, at offset
            // 24, hold the actual tag.
            if (tag == 0xFFFE && size >= 26 && avail >= 26)
                tag = static_cast<uint16_t>(le(body + 24, 2));
            wav.format.AudioFormat = tag == 3 ? 3 : 1;
            wav.format.NumChannels = static_cast<uint16_t>(le(body + 2, 2));
            wav.format.SampleRate = le(body + 4, 4);
            wav.format.BitsPerSample = static_cast<uint16_t>(le(body + 14, 2));
            have_fmt = true;
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0 && have_fmt) {
            if (tag != 1 && tag != 3)
                throw EncodeError("only PCM and IEEE float WAV files are supported");
            const uint32_t width = (wav.format.BitsPerSample + 7u) / 8u;
            if (width < 1 || width > 4 || wav.format.NumChannels == 0)
                throw EncodeError("unsupported sample format");
            const size_t count = std::min<size_t>(size, avail) / width;
            // Drops an incomplete last frame, since encode needs a multiple of NumChannels: 10
            // bytes of 16-bit stereo hold 5 values, of which 4 stay.
            const size_t whole = count - count % wav.format.NumChannels;
            wav.samples.resize(whole);
            for (size_t i = 0; i < whole; ++i) {
                uint32_t v = le(body + i * width, static_cast<int>(width));
                if (width == 1) {
                    wav.samples[i] = static_cast<int32_t>(v) - 128;
                } else {
                    // Puts the sign bit at bit 31 so that the signed shift back extends it: 24-bit
                    // 0xFFFFFF becomes 0xFFFFFF00, then -1. At 32 bits the shift is 0, which
                    // leaves float patterns intact.
                    const unsigned shift = 32 - 8 * width;
                    wav.samples[i] = static_cast<int32_t>(v << shift) >> shift;
                }
            }
            return wav;
        }
        pos += 8 + size + (size & 1);
    }
    throw EncodeError("no fmt and data chunks");
}

std::vector<uint8_t> read_file(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        throw EncodeError("cannot open " + path);
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        throw EncodeError("cannot create " + path);
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first in the test so it happens even after a short write; buffered data may
    // also fail only here.
    if (fclose(f) != 0 || !ok)
        throw EncodeError("cannot write " + path);
}

} // namespace ttaencoder
