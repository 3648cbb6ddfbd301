#pragma once

#include <string>

namespace quavera {

// Turns a song of a format the movie layer cannot open into a file it can.
class SongDecoder {
public:
    virtual ~SongDecoder() = default;
    // Decodes the song at songPath; returns the file to open in its place, which
    // holds nothing of an earlier song when decoding failed.
    virtual std::string decodedFileFor(const std::string& songPath) = 0;
};

} // namespace quavera
