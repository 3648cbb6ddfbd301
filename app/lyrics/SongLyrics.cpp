/*
 * Chooses between the lyrics in a song's tags and those in the file beside it, reading the second
 * only when the first are not synced.
 */
#include "app/lyrics/SongLyrics.h"

#include "app/lyrics/LrcParser.h"
#include "app/lyrics/LyricsText.h"
#include "app/lyrics/TagLyrics.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace quavera::lyrics {

namespace {
// The longest song's words with stamps fit in a few tens of kilobytes.
constexpr std::uintmax_t kMostLrcBytes = 1u << 20;
} // namespace

std::filesystem::path lrcFileBeside(const std::filesystem::path& songPath) {
    std::error_code error;
    for (const char* extension : {".lrc", ".LRC"}) {
        auto candidate = songPath;
        candidate.replace_extension(extension);
        // With the error code, a path that cannot be examined counts as absent instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return {};
}

Lyrics readLrcFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size is tested before reading, so a huge file is never loaded into memory.
    if (error || size > kMostLrcBytes)
        return {};
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseLrc(textFromBytes(bytes));
}

Lyrics readSongLyrics(const std::string& songPath) {
    Lyrics own = readTagLyrics(songPath);
    if (own.synced())
        return own;
    const auto beside = lrcFileBeside(songPath);
    Lyrics fromFile = beside.empty() ? Lyrics() : readLrcFile(beside);
    // Here own is unsynced or empty: it gives way to synced lines, and unsynced file lyrics are
    // used only if it has no words.
    if (fromFile.synced() || own.empty())
        return fromFile;
    return own;
}

} // namespace quavera::lyrics
