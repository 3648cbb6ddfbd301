#pragma once

#include "ttaenc/io.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

namespace ttaenc {

// Error codes of the reporter; the gaps (3 to 5) are codes the decoder never raises.
enum tta_error_code : int {
    FORMAT_ERROR = 1, // "not compatible file format"
    FILE_ERROR = 2,   // "file is corrupted"
    MEMORY_ERROR = 6, // "insufficient memory available"
    WRITE_ERROR = 7,  // "can't write to output file"
    READ_ERROR = 8,   // "can't read from input file"
};

inline constexpr const char* kSeparator =
    "------------------------------------------------------------";

// Erases the terminal's current line before every report and summary.
inline constexpr const char* kEraseLine = "\x1b[2K";

// Writes the report of error to its stream. Codes 6, 7 and 8 no longer end the
// process: the caller unwinds with CodecFailure and reports failure instead.
void tta_error(Console& console, int error);

// Thrown (after the message was written) for codes 6, 7 and 8.
struct CodecFailure : std::exception {
    explicit CodecFailure(int c) : code(c) {}
    const char* what() const noexcept override { return "ttaenc failure"; }
    int code;
};

[[noreturn]] void fail(Console& console, int error);

// Zero-filled block of num x size bytes, or error code 6.
template <typename T> std::vector<T> tta_malloc(Console& console, size_t num) {
    try {
        return std::vector<T>(num);
    } catch (const std::bad_alloc&) {
        fail(console, MEMORY_ERROR);
    } catch (const std::length_error&) {
        fail(console, MEMORY_ERROR);
    }
}

} // namespace ttaenc
