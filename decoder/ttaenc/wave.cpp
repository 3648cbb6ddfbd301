/*
 * Builds the WAVE header and turns decoded 32-bit slots into little-endian bytes for the sink.
 * write_wave has pack_samples fill the caller's block and hands it over in one write, so that one
 * buffer can serve frame after frame.
 */
#include "ttaenc/wave.h"

#include "ttaenc/tta_error.h"

#include <bit>
#include <cstring>

namespace ttaenc {
namespace {

void put_le16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put_le32(uint8_t* p, uint32_t v) {
    put_le16(p, v);
    put_le16(p + 2, v >> 16);
}

} // namespace

std::array<uint8_t, kWaveHdrSize + kSubchunkHdrSize> make_wave_header(const tta_hdr& hdr,
                                                                      const stream_layout& l) {
    std::array<uint8_t, kWaveHdrSize + kSubchunkHdrSize> h{};
    uint8_t* p = h.data();
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk start: 44 - 8 = 36 header bytes, plus the
    // samples.
    put_le32(p + 4, l.data_size + 36);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    put_le32(p + 16, 16);
    put_le16(p + 20, hdr.AudioFormat);
    put_le16(p + 22, hdr.NumChannels);
    put_le32(p + 24, hdr.SampleRate);
    // Bytes per second: 44100 Hz, 2 bytes and 2 channels give 176400, with 4 bytes per sample
    // frame in the next field.
    put_le32(p + 28, hdr.SampleRate * l.byte_size * hdr.NumChannels);
    put_le16(p + 32, (hdr.NumChannels * l.byte_size) & 0xFFFFu);
    put_le16(p + 34, hdr.BitsPerSample);
    std::memcpy(p + 36, "data", 4);
    put_le32(p + 40, l.data_size);
    return h;
}

void pack_samples(const int32_t* data, uint32_t byte_size, uint32_t is_float, uint32_t num_chan,
                  uint32_t len, uint8_t* out) {
    const size_t n = size_t{num_chan} * len;
    switch (byte_size) {
    case 1:
        // Moves the signed range to unsigned: -128 becomes 0, 0 becomes 128 and 127 becomes 255.
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<uint8_t>(data[i] + 128);
        break;
    case 2:
        if constexpr (std::endian::native == std::endian::little) {
            // Whole 16-bit stores let the compiler pack eight samples at a time.
            for (size_t i = 0; i < n; ++i) {
                // The cast keeps the value modulo 65536, so -2 becomes 0xFFFE and is stored as FE
                // FF.
                const uint16_t v = static_cast<uint16_t>(data[i]);
                std::memcpy(out + 2 * i, &v, 2);
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                out[2 * i] = static_cast<uint8_t>(data[i]);
                out[2 * i + 1] = static_cast<uint8_t>(data[i] >> 8);
            }
        }
        break;
    case 3:
        for (size_t i = 0; i < n; ++i) {
            out[3 * i] = static_cast<uint8_t>(data[i]);
            out[3 * i + 1] = static_cast<uint8_t>(data[i] >> 8);
            out[3 * i + 2] = static_cast<uint8_t>(data[i] >> 16);
        }
        break;
    default: {
        // With floats, n samples span slots 0 to 2n - 2: two channels of 3 samples read slots 0,
        // 2, up to 10.
        const size_t step = is_float ? 2 : 1;
        for (size_t i = 0; i < n; ++i)
            put_le32(out + 4 * i, static_cast<uint32_t>(data[i * step]));
        break;
    }
    }
}

size_t write_wave(const int32_t* data, uint32_t byte_size, uint32_t is_float, uint32_t num_chan,
                  uint32_t len, ByteSink& fdout, Console& console, std::vector<uint8_t>& block) {
    const size_t items = size_t{num_chan} * len;
    // The block only grows. After a shorter frame, old bytes remain past the packed ones, but the
    // item count keeps them out of the write.
    if (block.size() < items * byte_size)
        block = tta_malloc<uint8_t>(console, items * byte_size);
    pack_samples(data, byte_size, is_float, num_chan, len, block.data());
    const size_t written = fdout.write(block.data(), byte_size, items);
    // Zero is an error only when there was something to write; a partial write goes back to the
    // caller as a lower count.
    if (written == 0 && items != 0)
        fail(console, WRITE_ERROR);
    return written;
}

} // namespace ttaenc
