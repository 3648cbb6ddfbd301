/*
 * Feeds arbitrary bytes to parseLameGapless and checks no result.
 */
#include "platform/audio/LameTag.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quavera::parseLameGapless(data, size);
    return 0;
}
