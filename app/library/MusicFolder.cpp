/*
 * Rewrites song paths from the folder of the computer a library came from to a folder on this one.
 * Both entry points for whole lists end in the same prefix test, restAfter, which compares the
 * folder without trailing slashes and Windows paths in one normalized form. A path that does not
 * lie inside the folder comes back as it was given. Songs are changed in place, and textsChanged
 * follows each write to fpath.
 */
#include "app/library/MusicFolder.h"

#include "app/library/LibraryLoader.h"
#include "app/library/TextMatch.h"
#include "app/library/UrlPath.h"

#include <QString>
#include <algorithm>

namespace quavera {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Changes ASCII letters only, so bytes of multi-byte UTF-8 characters pass through untouched.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A file URL names a Windows file as "/C:/dir" (its path keeps the slash before the drive);
// an escaped backslash may stand for a separator. Anything else is no Windows path.
std::optional<std::string> windowsForm(std::string_view path) {
    if (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    // A drive alone ("C:") is accepted, but "C:song.mp3" is not, as no separator follows the
    // colon. "/c:\Music" ends up as "C:/Music".
    if (path.size() < 2 || !isAsciiLetter(path[0]) || path[1] != ':' ||
        (path.size() > 2 && path[2] != '/' && path[2] != '\\')) {
        return std::nullopt;
    }
    std::string form(path);
    form[0] = upper(form[0]);
    std::replace(form.begin(), form.end(), '\\', '/');
    return form;
}

void dropTrailingSlashes(std::string& path) {
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
}

bool sameText(std::string_view a, std::string_view b, bool ignoreAsciiCase) {
    if (!ignoreAsciiCase) {
        return a == b;
    }
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return upper(x) == upper(y); });
}

// What follows folder in path ("" or "/..."), when path lies inside folder.
std::optional<std::string_view> restAfter(std::string_view path, std::string_view folder,
                                          bool ignoreAsciiCase) {
    if (path.size() < folder.size() ||
        !sameText(path.substr(0, folder.size()), folder, ignoreAsciiCase)) {
        return std::nullopt;
    }
    const std::string_view rest = path.substr(folder.size());
    // The match must end at a folder boundary: "/Music" is a prefix of "/Music2/a.mp3", but the
    // rest "2/a.mp3" shows it is another folder. An empty rest means path is the folder itself.
    if (!rest.empty() && rest.front() != '/') {
        return std::nullopt;
    }
    return rest;
}

std::string composed(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .normalized(QString::NormalizationForm_C)
        .toStdString();
}

} // namespace

std::optional<LibraryMusicFolder> libraryMusicFolder(std::string_view musicFolderUrl) {
    std::optional<std::string> path = urlPath(musicFolderUrl);
    if (!path || path->empty()) {
        return std::nullopt;
    }
    LibraryMusicFolder folder;
    if (auto windows = windowsForm(*path)) {
        folder.path = std::move(*windows);
        folder.windows = true;
    } else {
        folder.path = std::move(*path);
    }
    // restAfter expects the rest to begin with the slash, so a folder kept as "C:/Music/" would
    // match none of its own files.
    dropTrailingSlashes(folder.path);
    return folder;
}

std::string mapToMusicFolder(std::string_view path, const LibraryMusicFolder& folder,
                             std::string_view localFolder) {
    std::string candidate(path);
    if (folder.windows) {
        auto windows = windowsForm(path);
        // A path with no drive letter cannot lie inside a Windows folder.
        if (!windows) {
            return candidate;
        }
        candidate = std::move(*windows);
    }
    std::string local(localFolder);
    dropTrailingSlashes(local);
    if (auto rest = restAfter(candidate, folder.path, folder.windows)) {
        return local + std::string(*rest);
    }
    // Normalizing leaves ASCII text as it is, so a second comparison could not end differently and
    // the costly conversion is spared.
    if (isAscii(candidate) && isAscii(folder.path)) {
        return std::string(path);
    }
    // Mac-made files may spell the folder decomposed in one place and composed in another.
    const std::string composedPath = composed(candidate);
    // The rest is a view into composedPath, which is why that string is a named local that
    // outlives the test; the composed folder is needed only during the call.
    if (auto rest = restAfter(composedPath, composed(folder.path), folder.windows)) {
        return local + std::string(*rest);
    }
    return std::string(path);
}

std::string mapThrough(std::string_view path, const FolderMapping& mapping) {
    LibraryMusicFolder folder{mapping.from, false};
    if (auto windows = windowsForm(mapping.from)) {
        folder = {std::move(*windows), true};
    }
    dropTrailingSlashes(folder.path);
    // An empty folder, or "/" once trimmed, would be a prefix of every absolute path, so such a
    // mapping changes nothing.
    if (folder.path.empty()) {
        return std::string(path);
    }
    return mapToMusicFolder(path, folder, expandTilde(mapping.to));
}

void mapSongsThrough(std::span<const SongRef> songs, const std::vector<FolderMapping>& mappings) {
    if (mappings.empty()) {
        return;
    }
    for (const SongRef& song : songs) {
        std::string& fpath = song->properties().fpath;
        for (const FolderMapping& mapping : mappings) {
            std::string mapped = mapThrough(fpath, mapping);
            // A changed path is the sign that the mapping applied. Stopping there keeps a second
            // mapping from moving the result again; a mapping that leaves the path equal lets the
            // next one try.
            if (mapped != fpath) {
                fpath = std::move(mapped);
                song->properties().textsChanged();
                break;
            }
        }
    }
}

void mapSongsToMusicFolder(std::span<const SongRef> songs,
                           const std::optional<std::string>& musicFolderUrl,
                           std::string_view localFolder) {
    if (localFolder.empty() || !musicFolderUrl) {
        return;
    }
    const auto folder = libraryMusicFolder(*musicFolderUrl);
    if (!folder) {
        return;
    }
    const std::string local = expandTilde(localFolder);
    std::string localTrimmed = local;
    dropTrailingSlashes(localTrimmed);
    for (const SongRef& song : songs) {
        std::string& fpath = song->properties().fpath;
        // The usual case, a path spelled as the folder is, is mapped in place.
        if (!folder->windows && restAfter(fpath, folder->path, false)) {
            // Only the prefix is exchanged: with "/Users/ann/Music" mapped to "/home/ann/Music",
            // "/Users/ann/Music/a.mp3" keeps its "/a.mp3". The local folder must be trimmed here,
            // since the kept part brings its own slash.
            fpath.replace(0, folder->path.size(), localTrimmed);
        } else {
            fpath = mapToMusicFolder(fpath, *folder, local);
        }
        song->properties().textsChanged();
    }
}

} // namespace quavera
