#pragma once

#include "platform/audio/PcmStream.h"

#include <memory>
#include <string>

namespace quavera {

// Turns a song of a format the movie layer cannot open into a stream or a file it can.
class SongDecoder {
public:
    virtual ~SongDecoder() = default;
    // True when songs are decoded on demand (streamFor), so that one can be opened while
    // another plays.
    virtual bool streams() { return false; }
    // The song decoded on demand, with no file in between; nullptr when it cannot be.
    virtual std::unique_ptr<PcmStream> streamFor(const std::string&) { return nullptr; }
    // A decoder that does not stream decodes the song whole and returns the file it wrote,
    // which holds nothing of an earlier song when decoding failed.
    virtual std::string decodedFileFor(const std::string& songPath) = 0;
};

} // namespace quavera
