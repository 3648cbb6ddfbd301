#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quavera {

// The priming (encoder delay), end padding and true length that iTunes and other AAC
// encoders record in the iTunSMPB comment of an MP4 file: " 00000000 00000840 000001CA
// 00000000003F31F6 ...", hexadecimal words after a leading zero word.
struct ITunesGapless {
    int priming = 0;
    int padding = 0;
    int64_t frames = 0;
};

std::optional<ITunesGapless> parseITunesGapless(std::string_view text);

} // namespace quavera
