#pragma once
// Scaled copies of cover art kept on disk, so that showing a song's art again
// (scrolling, a song change, another window) reads no song file. A copy is
// named after the song's path and modification time, so a changed song gets
// new art; a song without art is remembered as such.

#include "app/coverart/CoverArt.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quavera::coverart {

class CoverCache {
public:
    using CoverSource = std::function<std::optional<CoverImage>(const std::string& songPath)>;

    // $XDG_CACHE_HOME/quavera, or ~/.cache/quavera.
    static std::filesystem::path defaultDirectory();

    explicit CoverCache(std::filesystem::path directory, CoverSource source = findCover);

    // The cached image file holding the song's art scaled to fit side × side
    // (never enlarged), made on first use; empty when the song has no art or
    // its file cannot be found. Safe to call from several threads.
    std::optional<std::filesystem::path> scaledCoverFile(const std::string& songPath, int side);
    // The same image, loaded; null when there is none.
    QImage scaledCover(const std::string& songPath, int side);

private:
    std::filesystem::path directory_;
    CoverSource source_;
};

} // namespace quavera::coverart
