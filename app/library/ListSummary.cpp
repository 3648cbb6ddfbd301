/*
 * Sums the play time and size of a song list in one pass and words the totals, each in a unit
 * chosen by its magnitude. The totals stay doubles until they are worded, so rounding touches only
 * the text.
 */
#include "app/library/ListSummary.h"

#include "app/library/Prefetch.h"

#include <cstdio>

namespace quavera {

namespace {

std::string withGrouping(std::size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so an inserted comma never shifts a place still to come: 1234567
    // becomes 1234,567, then 1,234,567. The index is signed so that numbers of up to three digits
    // end the loop at once.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string oneDecimal(double value, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

} // namespace

std::string songCountText(std::size_t count) {
    return withGrouping(count) + (count == 1 ? " song" : " songs");
}

std::string totalTimeText(double ms) {
    // Under a minute the seconds say more than "0 minutes" would; an empty list stays in minutes.
    const long seconds = static_cast<long>(ms / 1000.0 + 0.5);
    // The test is on rounded seconds: 59,600 ms rounds to 60 and goes on to read "1 minute", not
    // "60 seconds".
    if (ms > 0 && seconds < 60)
        return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    const double minutes = ms / 60000.0;
    if (minutes < 60.0) {
        const long whole = static_cast<long>(minutes + 0.5);
        return std::to_string(whole) + (whole == 1 ? " minute" : " minutes");
    }
    const double hours = minutes / 60.0;
    if (hours < 24.0)
        return oneDecimal(hours, "hours");
    return oneDecimal(hours / 24.0, "days");
}

std::string totalSizeText(double bytes) {
    // Binary units, as the library's own application counted them.
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = bytes / 1024.0;
    int unit = 0;
    // The value starts in KB, so 5,242,880 bytes are 5120 KB and, after one division, "5.0 MB".
    // The bound on unit keeps the index inside units; larger totals stay in TB.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    if (bytes < 1024.0)
        return std::to_string(static_cast<long>(bytes)) + " bytes";
    return oneDecimal(value, units[unit]);
}

std::string summarizeSongs(const SongList& songs) {
    double ms = 0, bytes = 0;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        // The records lie apart from the list, so those needed a few steps later are requested
        // early; the check keeps that index within the list.
        if (i + kReadAhead < songs.size()) {
            readSoon(&songs[i + kReadAhead]->properties().time);
            readSoon(&songs[i + kReadAhead]->properties().size);
        }
        ms += songs[i]->properties().time.real();
        bytes += songs[i]->properties().size.real();
    }
    return songCountText(songs.size()) + ", " + totalTimeText(ms) + ", " + totalSizeText(bytes);
}

std::string statusText(const SongList& shown, const SongList& selected) {
    if (selected.size() < 2)
        return summarizeSongs(shown);
    return summarizeSongs(selected) + " selected of " + summarizeSongs(shown);
}

} // namespace quavera
