#pragma once

#include <cstddef>
#include <cstdint>

namespace ttaenc {

// Random-access input: the codec asks for bytes at absolute file positions,
// which is how it repositions after a damaged frame and how frames are handed
// to parallel workers. Implementations are safe to read from several threads.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to n bytes starting at pos; returns how many (0 at or past the end).
    virtual size_t read_at(uint64_t pos, uint8_t* dst, size_t n) const = 0;
    virtual uint64_t size() const = 0;
};

} // namespace ttaenc
