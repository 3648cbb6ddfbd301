// Writes the seed corpus of the Ardelio fuzz target into a folder: small TTA
// files from the test encoder in every sample layout, with ID3v2 tags, and
// damaged, cut and padded variants. A low sample rate keeps frames short, so
// a few kilobytes hold several frames.
#include "tta_encoder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRate = 1000; // 1044 samples per frame

// Makes interleaved test samples: each channel is a sine, with channel c running at c + 1 times
// the first one's frequency, plus a little noise. The generator is seeded by the caller, so a
// rebuilt corpus gets the same signal from the same standard library.
std::vector<int32_t> signal(const ttaencoder::Format& f, uint32_t samples, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 0.02);
    std::vector<int32_t> s(size_t{samples} * f.NumChannels);
    // Full scale for integers is the largest positive value, 2^15 - 1 = 32767 for 16 bits; floats
    // stay at 1.0.
    const double full = f.AudioFormat == 3 ? 1.0 : std::ldexp(1.0, f.BitsPerSample - 1) - 1;
    for (uint32_t i = 0; i < samples; ++i) {
        for (uint32_t c = 0; c < f.NumChannels; ++c) {
            // The sine peaks at 0.6 and the noise deviates by 0.02, so passing full scale would
            // take 20 deviations; that is why nothing is clamped.
            const double v = 0.6 * std::sin(0.05 * i * (c + 1)) + noise(rng);
            if (f.AudioFormat == 3) {
                const float x = static_cast<float>(v);
                uint32_t bits;
                static_assert(sizeof bits == sizeof x);
                // A float travels in the int32_t slot as its bit pattern, not as a rounded number.
                std::memcpy(&bits, &x, sizeof bits);
                s[size_t{i} * f.NumChannels + c] = static_cast<int32_t>(bits);
            } else {
                s[size_t{i} * f.NumChannels + c] = static_cast<int32_t>(std::lround(v * full));
            }
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::string dir = argv[1];
    int n = 0;
    // The running number keeps file names distinct even if two seeds share a name; the first is
    // "0-u8-mono.tta".
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir + "/" + std::to_string(n++) + "-" + name + ".tta", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    const uint32_t framelen = ttaencoder::frame_length(kRate);
    struct Layout {
        const char* name;
        ttaencoder::Format format;
        uint32_t samples;
    };
    // The lengths cover the frame boundaries: 2 * 1044 + 17 = 2105 samples end in a short third
    // frame, others give half a frame, exactly one, or none.
    const Layout layouts[] = {
        {"u8-mono", {1, 1, 8, kRate}, 2 * framelen + 17},
        {"s16-stereo", {1, 2, 16, kRate}, 3 * framelen + 100},
        {"s24-3ch", {1, 3, 24, kRate}, framelen + 5},
        {"float-stereo", {3, 2, 32, kRate}, framelen / 2},
        {"s16-6ch", {1, 6, 16, kRate}, framelen},
        {"s16-empty", {1, 2, 16, kRate}, 0},
    };
    unsigned seed = 1;
    for (const Layout& l : layouts) {
        const auto samples = signal(l.format, l.samples, seed++);
        const auto clean = ttaencoder::encode(l.format, samples);
        write(l.name, clean.bytes);
        // The variants below use the last frame's offset and size, and back() on an empty vector
        // is undefined.
        if (clean.frame_offsets.empty())
            continue;
        auto damaged = clean.bytes;
        // XOR flips a single bit, so the byte is sure to change, and the frames before the last
        // stay intact.
        damaged[clean.frame_offsets.back() + 3] ^= 0x10;
        write(std::string(l.name) + "-damaged-frame", damaged);
        // Starts from the damaged copy, so this seed has both a bad frame and a bad seek table.
        auto bad_table = damaged;
        bad_table[clean.seek_table_offset] ^= 0x01;
        write(std::string(l.name) + "-damaged-table", bad_table);
        auto cut = clean.bytes;
        // Ends the file halfway through the last frame, while the header and seek table still
        // describe the full length.
        cut.resize(clean.frame_offsets.back() + clean.frame_sizes.back() / 2);
        write(std::string(l.name) + "-cut", cut);
    }
    const ttaencoder::Format stereo{1, 2, 16, kRate};
    const auto samples = signal(stereo, 2 * framelen, 99);
    write("tagged", ttaencoder::encode(stereo, samples, {true, 300, false}).bytes);
    write("tagged-footer", ttaencoder::encode(stereo, samples, {true, 40, true}).bytes);
    auto padded = ttaencoder::encode(stereo, samples).bytes;
    // The extra 64 bytes follow the last frame and belong to none.
    padded.insert(padded.end(), 64, 0xA5);
    write("trailing-bytes", padded);
    return 0;
}
