/*
 * Answers whether a song's file can be read, keeping the answer in the record's fileState, and
 * works out where a moved library went. The first ask or a recheck goes to the disk;
 * forgetFileStates() sets the state back so that the next ask looks again. For a proposal, the
 * ends of some missing paths are tried under the search folders, and each hit votes for a pair of
 * folders. The winner is then tested on every missing path.
 */
#include "app/library/SongFiles.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quavera {

namespace {

using FileState = SongObj::FileState;

// Empty parts are skipped, so "//a/b/" gives "a" and "b". The views point into path, whose text
// must outlive them.
std::vector<std::string_view> componentsOf(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at)
            parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

// The ends tried later begin with a slash, so a root must not finish with one. "/" becomes empty
// and still works once such an end follows it.
std::string withoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool isDrive(std::string_view part) {
    return part.size() == 2 && part[1] == ':' &&
           ((part[0] >= 'a' && part[0] <= 'z') || (part[0] >= 'A' && part[0] <= 'Z'));
}

// The folder that parts[0, count) name, as a library names it: "C:/Users/ann" or "/Users/ann".
std::string folderOf(const std::vector<std::string_view>& parts, std::size_t count) {
    // parts must not be empty. A drive stands first without a slash: the parts of "/c:/Music" with
    // count 2 give "C:/Music".
    std::string folder = isDrive(parts[0]) ? "" : "/";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            folder += '/';
        folder.append(parts[i]);
    }
    if (isDrive(parts[0]) && folder[0] >= 'a' && folder[0] <= 'z')
        folder[0] = static_cast<char>(folder[0] - 'a' + 'A');
    return folder;
}

// The mapping under which the one song is found, or nothing. An end of one part (the file's
// name alone) is too common to tell where a library went; the part before the end must name a
// folder.
std::optional<FolderMapping> mappingFinding(const std::string& path,
                                            const std::vector<std::string>& searchFolders,
                                            const std::function<bool(const std::string&)>& exists) {
    const std::vector<std::string_view> parts = componentsOf(path);
    // The parts before first are the old folder, the rest the end to look for. For "/a/b/c/x.mp3"
    // the ends are "/b/c/x.mp3", then "/c/x.mp3"; a hit on the second maps "/a/b" to that root.
    for (std::size_t first = 1; first + 2 <= parts.size(); ++first) {
        std::string tail;
        for (std::size_t i = first; i < parts.size(); ++i)
            tail.append("/").append(parts[i]);
        for (const std::string& root : searchFolders)
            if (exists(root + tail))
                return FolderMapping{folderOf(parts, first), root};
    }
    return std::nullopt;
}

} // namespace

bool fileIsMissing(const std::string& path) {
    struct stat info {};
    // stat() follows links, so a link counts as the file it leads to; a folder or an unreadable
    // file counts as missing.
    return ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
           ::access(path.c_str(), R_OK) != 0;
}

bool songFileMissing(SongObj& song) {
    if (song.fileState == FileState::Unknown)
        return recheckSongFile(song);
    return song.fileState == FileState::Missing;
}

bool recheckSongFile(SongObj& song) {
    const bool missing = fileIsMissing(song.properties().fpath);
    song.fileState = missing ? FileState::Missing : FileState::Present;
    return missing;
}

void forgetFileStates(const SongList& songs) {
    for (const SongRef& song : songs)
        song->fileState = FileState::Unknown;
}

std::string missingSongsText(std::size_t count) {
    if (count == 0)
        return {};
    std::string digits = std::to_string(count);
    // Going from the right leaves the places still to come unshifted: 1234567 becomes 1234,567,
    // then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits + (count == 1 ? " song missing" : " songs missing");
}

std::optional<FolderMappingProposal>
proposeFolderMapping(const std::vector<std::string>& missing,
                     const std::vector<std::string>& searchFolders,
                     const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> roots;
    for (const std::string& folder : searchFolders)
        if (!folder.empty())
            roots.push_back(withoutTrailingSlashes(folder));
    if (missing.empty() || roots.empty())
        return std::nullopt;

    // A few hundred songs spread over the list decide the mapping; every song then counts.
    constexpr std::size_t kVoters = 200;
    // 1,000 missing songs give a step of 5 and 200 voters; below 400 songs the step is 1 and every
    // song votes.
    const std::size_t step = std::max<std::size_t>(1, missing.size() / kVoters);
    std::map<FolderMapping, std::size_t> votes;
    for (std::size_t i = 0; i < missing.size(); i += step)
        if (auto mapping = mappingFinding(missing[i], roots, exists))
            ++votes[*mapping];
    if (votes.empty())
        return std::nullopt;
    const auto best =
        std::max_element(votes.begin(), votes.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    FolderMappingProposal proposal{best->first, 0, missing.size()};
    for (const std::string& path : missing) {
        const std::string mapped = mapThrough(path, proposal.mapping);
        // A path that the mapping leaves as it is does not count as found.
        if (mapped != path && exists(mapped))
            ++proposal.found;
    }
    // Exactly half is refused: of 4 missing songs, 3 must be found.
    if (proposal.found * 2 <= proposal.missing)
        return std::nullopt;
    return proposal;
}

} // namespace quavera
