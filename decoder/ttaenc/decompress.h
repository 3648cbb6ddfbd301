#pragma once

#include "ttaenc/bit_reader.h"
#include "ttaenc/frame.h"
#include "ttaenc/io.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace ttaenc {

// Results of decompress.
enum DecompressResult : int {
    DECOMPRESS_DONE = 0,    // the summary was reached (also after a damaged frame stopped decoding)
    DECOMPRESS_REFUSED = 1, // the input was refused before any output
    DECOMPRESS_FAILED = 2,  // a read, write or memory error (codes 6, 7, 8) stopped decoding
};

struct DecodeOptions {
    size_t block = BitReader::kBlock; // input block size; tests shrink it to reach its edges
    // Frames are decoded ahead by helper threads at the positions the seek
    // table gives and taken in order only where the serial decode would have
    // read exactly those bytes; anything else is decoded serially, so
    // output, messages and counts are the same. threads counts the caller:
    // 0 as many as cores, kSerial never speculates, n uses n - 1 helpers.
    unsigned threads = 0;
    bool speculate_inline = false; // speculate with no helper threads (tests)
    FilterKind filter = FilterKind::fast;
    time_t (*clock)() = nullptr; // seconds for the summary's time; null: the system clock
    static constexpr unsigned kSerial = 1;
};

// "Decode:  wrote N bytes, done, ratio: R, time: T\n": the ratio is
// computed in single precision as output / (input + 1).
std::string summary_line(uint32_t output_byte_count, uint32_t input_byte_count, int seconds);

int decompress(const ByteSource& fdin, ByteSink& fdout, Console& console,
               const DecodeOptions& options = {});

} // namespace ttaenc
