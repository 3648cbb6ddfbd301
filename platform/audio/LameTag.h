#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quavera {

// Encoder delay and end padding that a LAME-compatible encoder records in the "Xing"/"Info"
// frame at the start of an MP3. FFmpeg drops these samples while decoding but counts them in
// the stream duration, so the true length is the frame total minus both.
struct LameGapless {
    int64_t frames = 0; // MPEG frames after the info frame, 0 when not recorded
    int samplesPerFrame = 0;
    int delay = 0;
    int padding = 0;
};

std::optional<LameGapless> parseLameGapless(const uint8_t* data, size_t size);
std::optional<LameGapless> readLameGapless(const std::string& path);

} // namespace quavera
