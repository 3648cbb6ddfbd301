#pragma once
// How the tables show stored values.

#include "app/library/PropertyValue.h"

#include <string>
#include <string_view>

namespace quavera {

// The star image for a stored rating: "onestar" to "fivestar" for exactly 20, 40, 60, 80 and
// 100 (read as an integer); the empty image for any other value.
Image starImageFor(const Number& rating);

// The last component of a path: "/Music/a.mp3" gives "a.mp3", "/Music/" gives "Music",
// "/" gives "/".
std::string lastPathComponent(std::string_view path);

// A duration in milliseconds as minutes and seconds, "m:ss" ("4:05").
std::string formatTime(const Number& milliseconds);

// A size in bytes with one decimal: in megabytes (2^20 bytes), "4.2 MB", or below one in
// kilobytes, "24.4 KB".
std::string formatSize(const Number& bytes);

} // namespace quavera
