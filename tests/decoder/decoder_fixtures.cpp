/*
 * Supplies the decoder tests with input and with the output to expect, all in memory. The signal
 * makers return interleaved samples, which a test encodes and passes to run_decode(); hand_file()
 * and header_file() build TTA bytes without the encoder. expected_wav() turns the same samples
 * into the WAV file to compare with, independently of the decoder. Signals depend on nothing but
 * their arguments, so a failure can be repeated.
 */
#include "decoder_fixtures.h"

#include "ttaenc/io.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace decoder_test {

// The options come by value, so replacing the clock does not reach the caller's copy. A clock set
// by the caller is overridden.
Decoded run_decode(const std::vector<uint8_t>& tta, ttaenc::DecodeOptions options) {
    // A fixed clock: summaries then read "time: 0" however long a decode takes.
    options.clock = [] { return time_t{0}; };
    ttaenc::MemorySource source(tta);
    ttaenc::MemorySink sink;
    ttaenc::CapturedConsole console;
    Decoded d;
    d.result = ttaenc::decompress(source, sink, console, options);
    d.wav = std::move(sink.bytes);
    d.out = std::move(console.out_text);
    d.err = std::move(console.err_text);
    return d;
}

std::vector<int32_t> make_signal(Signal kind, uint32_t channels, uint32_t samples, unsigned bits,
                                 uint32_t seed) {
    std::vector<int32_t> v(size_t{channels} * samples);
    // For 16 bits full is 32767, lo is -32768 and hi is 32767. The 64-bit limits keep the shift
    // from overflowing at 32 bits. bits must be at least 1.
    const double full = std::ldexp(1.0, static_cast<int>(bits) - 1) - 1;
    const int64_t lo = -(int64_t{1} << (bits - 1)), hi = (int64_t{1} << (bits - 1)) - 1;
    uint32_t state = seed * 2654435761u + 1;
    auto noise = [&] {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits, divided by 2^23, give a value from -1 up to but not including 1. The
        // low bits are dropped because they repeat quickly in a generator of this kind. Each call
        // advances state, so the values depend on the loop order below.
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    };
    for (uint32_t s = 0; s < samples; ++s)
        for (uint32_t c = 0; c < channels; ++c) {
            double x = 0;
            // Shifts each channel by 17 samples, so that the channels of a sine do not start
            // alike.
            const double t = s + 17.0 * c;
            switch (kind) {
            case Signal::sine:
                x = 0.8 * std::sin(t * 0.031 * (c + 1));
                break;
            case Signal::noise:
                x = noise();
                break;
            case Signal::square:
                // The sign changes every 50 samples: -1 for samples 0 to 49, then +1 for 50 to 99.
                x = ((s / 50) % 2) ? 1.0 : -1.0;
                break;
            case Signal::silence:
                break;
            case Signal::ramp:
                // Climbs by 7 of 512 steps per sample and wraps: sample 73 gives 511/256 - 1,
                // about 0.996, and sample 74 gives 6/256 - 1, about -0.977.
                x = ((s * 7 + c * 3) % 512) / 256.0 - 1.0;
                break;
            case Signal::speechlike:
                x = 0.5 * std::sin(t * 0.01) * std::sin(t * 0.0007) + 0.2 * noise() +
                    0.2 * std::sin(t * 0.05 * (1 + c));
                break;
            }
            // x stays within -1 and 1, so the lowest 16-bit value produced is -32767; -32768 does
            // not occur in these signals.
            const int64_t q = std::clamp<int64_t>(std::llround(x * full), lo, hi);
            v[size_t{s} * channels + c] = static_cast<int32_t>(q);
        }
    return v;
}

std::vector<int32_t> make_float_signal(uint32_t channels, uint32_t samples) {
    std::vector<int32_t> v(size_t{channels} * samples);
    const float specials[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-30f, -2.5e-3f, 3.0f};
    for (size_t i = 0; i < v.size(); ++i) {
        float f = static_cast<float>(0.7 * std::sin(i * 0.013) + 0.05 * std::cos(i * 1.7));
        // Each run of 97 values begins with the eight specials, among them negative zero, a tiny
        // number and values beyond 1. Index 97 is 0.0 again and index 104 is 3.0.
        if (i % 97 < 8)
            f = specials[i % 97];
        uint32_t u;
        // The sample carries the bit pattern of the float, not its rounded value; memcpy copies
        // the bits without breaking the aliasing rules.
        std::memcpy(&u, &f, 4);
        v[i] = static_cast<int32_t>(u);
    }
    return v;
}

// Overwrites four existing bytes and does not grow the vector, so at + 4 must not exceed its size.
// 0x12345678 is stored as 78 56 34 12.
void put_le32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

uint32_t get_le32(const std::vector<uint8_t>& v, size_t at) {
    // The top byte is cast before the shift because a promoted int would overflow from 0x80
    // upwards; the other three bytes fit.
    return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | static_cast<uint32_t>(v[at + 3]) << 24;
}

std::vector<uint8_t> expected_wav(const ttaencoder::Format& f,
                                  const std::vector<int32_t>& samples) {
    // Rounds up to whole bytes, so 20 bits take 3.
    const uint32_t width = (f.BitsPerSample + 7) / 8;
    const uint32_t data = static_cast<uint32_t>(samples.size() * width);
    std::vector<uint8_t> w(44);
    std::memcpy(w.data(), "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 + data - 8.
    put_le32(w, 4, data + 36);
    std::memcpy(w.data() + 8, "WAVEfmt ", 8);
    put_le32(w, 16, 16);
    // The 16-bit fields get only their low byte and the high byte stays zero, so values here must
    // be below 256. Eight channels of 3 bytes give a block size of 24.
    w[20] = static_cast<uint8_t>(f.AudioFormat);
    w[22] = static_cast<uint8_t>(f.NumChannels);
    put_le32(w, 24, f.SampleRate);
    put_le32(w, 28, f.SampleRate * width * f.NumChannels);
    w[32] = static_cast<uint8_t>(width * f.NumChannels);
    w[34] = static_cast<uint8_t>(f.BitsPerSample);
    std::memcpy(w.data() + 36, "data", 4);
    put_le32(w, 40, data);
    for (int32_t s : samples) {
        // 8-bit WAV samples are unsigned, so -128 becomes 0 and 0 becomes 128. Wider samples keep
        // their two's complement bytes: -2 in 24 bits is FE FF FF.
        const uint32_t u = width == 1 ? static_cast<uint32_t>(s + 128) : static_cast<uint32_t>(s);
        for (uint32_t b = 0; b < width; ++b)
            w.push_back(static_cast<uint8_t>(u >> (8 * b)));
    }
    return w;
}

namespace {

// data_length counts samples per channel. The CRC is written last because it covers the 18 bytes
// before it.
std::vector<uint8_t> header_bytes(uint16_t audio_format, uint16_t channels, uint16_t bits,
                                  uint32_t rate, uint32_t data_length) {
    std::vector<uint8_t> h(22);
    std::memcpy(h.data(), "TTA1", 4);
    h[4] = static_cast<uint8_t>(audio_format);
    h[5] = static_cast<uint8_t>(audio_format >> 8);
    h[6] = static_cast<uint8_t>(channels);
    h[7] = static_cast<uint8_t>(channels >> 8);
    h[8] = static_cast<uint8_t>(bits);
    h[9] = static_cast<uint8_t>(bits >> 8);
    put_le32(h, 10, rate);
    put_le32(h, 14, data_length);
    put_le32(h, 18, ttaencoder::crc32_bitwise(h.data(), 18));
    return h;
}

} // namespace

std::vector<uint8_t> hand_file(uint16_t audio_format, uint16_t channels, uint16_t bits,
                               uint32_t rate, uint32_t data_length,
                               const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<uint8_t> f = header_bytes(audio_format, channels, bits, rate, data_length);
    const size_t table = f.size();
    f.resize(table + 4 * (frames.size() + 1));
    // Each entry counts the frame's own 4-byte CRC as well, so a 4-byte stream is listed as 8 and
    // the whole file is 22 + 8 + 8 = 38 bytes.
    for (size_t i = 0; i < frames.size(); ++i)
        put_le32(f, table + 4 * i, static_cast<uint32_t>(frames[i].size() + 4));
    put_le32(f, table + 4 * frames.size(),
             ttaencoder::crc32_bitwise(f.data() + table, 4 * frames.size()));
    for (const auto& fr : frames) {
        f.insert(f.end(), fr.begin(), fr.end());
        f.resize(f.size() + 4);
        put_le32(f, f.size() - 4, ttaencoder::crc32_bitwise(fr.data(), fr.size()));
    }
    return f;
}

// The zero tail stands where the seek table would be and gets no CRC; only the header checks out.
std::vector<uint8_t> header_file(uint16_t audio_format, uint16_t channels, uint16_t bits,
                                 uint32_t rate, uint32_t data_length, size_t tail) {
    std::vector<uint8_t> f = header_bytes(audio_format, channels, bits, rate, data_length);
    f.resize(f.size() + tail, 0);
    return f;
}

} // namespace decoder_test
