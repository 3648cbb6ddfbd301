/*
 * Turns stored numbers and paths into what table cells show, each function on its own and with no
 * shared state.
 */
#include "app/library/Display.h"

#include "platform/core/ImageNames.h"

#include <cinttypes>
#include <cstdio>

namespace quavera {

Image starImageFor(const Number& rating) {
    switch (rating.intValue()) {
    case 20:
        return Image{images::onestar};
    case 40:
        return Image{images::twostar};
    case 60:
        return Image{images::threestar};
    case 80:
        return Image{images::fourstar};
    case 100:
        return Image{images::fivestar};
    default:
        return Image{};
    }
}

std::string lastPathComponent(std::string_view path) {
    // Trailing slashes go first, or "/Music/" would give an empty name; the size check leaves a
    // lone "/" for the test below.
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    if (path == "/") {
        return "/";
    }
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string formatTime(const Number& milliseconds) {
    const double ms = milliseconds.real();
    const bool negative = ms < 0;
    // The sign is taken off before the division and printed separately; part seconds are dropped,
    // so 245999 ms gives 245 and "4:05".
    const auto seconds = static_cast<std::int64_t>((negative ? -ms : ms) / 1000.0);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%" PRId64 ":%02" PRId64, negative ? "-" : "", seconds / 60,
                  seconds % 60);
    return buf;
}

std::string formatSize(const Number& bytes) {
    char buf[64];
    // A small file in megabytes would read "0.0 MB".
    const double kb = bytes.real() / 1024.0;
    // From 1023.95 on, "%.1f" would round to "1024.0 KB"; such a size reads "1.0 MB" instead.
    if (kb < 1023.95)
        std::snprintf(buf, sizeof buf, "%.1f KB", kb);
    else
        std::snprintf(buf, sizeof buf, "%.1f MB", kb / 1024.0);
    return buf;
}

} // namespace quavera
