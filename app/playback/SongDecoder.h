#pragma once

#include "platform/audio/PcmStream.h"

#include <memory>
#include <string>

namespace quavera {

// Turns a song of a format the movie layer cannot open into a file or a stream it can.
class SongDecoder {
public:
    virtual ~SongDecoder() = default;
    // Decodes the song at songPath; returns the file to open in its place, which
    // holds nothing of an earlier song when decoding failed.
    // The song itself when the decoder streams it (see streamFor).
    virtual std::string decodedFileFor(const std::string& songPath) = 0;
    // The song decoded on demand, with no file in between; nullptr when this decoder
    // cannot stream it.
    virtual std::unique_ptr<PcmStream> streamFor(const std::string&) { return nullptr; }
    // True when songs are decoded on demand, so that one can be opened while another plays.
    virtual bool streams() { return false; }
};

} // namespace quavera
