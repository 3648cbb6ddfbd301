#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quavera::test {

// Sound files whose header states a length they cannot hold, in the shapes real files take.
struct FalseLength {
    std::string path; // empty when the encoder failed
    int64_t statedMs; // what the header says
};

// Files too small for what their header says.
inline constexpr const char* kTooSmallForTheirLength[] = {
    "Mp3WhoseInfoFrameCountsFarTooManyFrames",
    "Mp3CutShort",
    "Mp3AudiobookCutShort",
};
// A file whose size allows its length, but whose sample table places packets past its end.
inline constexpr const char* kCutAfterItsSampleTable = "AacCutShortAfterItsSampleTable";

// Made at the first call in a test process, beside AudioFixtures' files.
const FalseLength& falseLength(std::string_view name);

} // namespace quavera::test
