#pragma once
// A song's cover art: the picture its tags carry (ID3v2 APIC, MP4 covr, FLAC
// PICTURE, Vorbis/Opus METADATA_BLOCK_PICTURE, an APEv2 cover item on TTA),
// else an image file beside it in its folder.

#include <optional>
#include <string>

namespace quavera::coverart {

struct CoverImage {
    std::string bytes; // the encoded image, as stored (JPEG, PNG, ...)
};

// The front cover when the tags say which picture that is, else the first.
std::optional<CoverImage> embeddedCover(const std::string& songPath);

// cover.*, folder.*, front.*, AlbumArt*.* in that order of preference, jpg,
// jpeg or png, names and extensions in any case. Empty when there is none.
std::optional<std::string> folderCoverPath(const std::string& songPath);

std::optional<CoverImage> findCover(const std::string& songPath);

} // namespace quavera::coverart
