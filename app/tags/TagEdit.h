#pragma once
// The tag fields one edit changes. A field left empty (no value) is not touched; an empty text
// or a zero removes what the file holds.

#include <optional>
#include <string>

namespace quavera::tags {

struct TagEdit {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> albumArtist;
    std::optional<std::string> album;
    std::optional<std::string> genre;
    std::optional<std::string> composer;
    std::optional<std::string> grouping;
    std::optional<std::string> comments;
    std::optional<std::string> lyrics;
    std::optional<int> year;
    std::optional<int> trackNumber;
    std::optional<int> trackCount;
    std::optional<int> discNumber;
    std::optional<int> discCount;
    std::optional<bool> compilation;
    std::optional<std::string> cover; // the image file's bytes (PNG or JPEG); empty removes it
    std::optional<int> rating;        // 0..100, as the library keeps it
    std::optional<int> playCount;

    bool touchesNothing() const;
};

} // namespace quavera::tags
