#include "app/library/SongFiles.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quavera {

namespace {

using FileState = SongObj::FileState;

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

std::string withoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The folder that stands in for the music folder of the one song, or nothing.
std::optional<std::string> folderHolding(const MissingSong& song,
                                         const std::vector<std::string>& searchFolders,
                                         const std::function<bool(const std::string&)>& exists) {
    const std::string& rest = *song.rest;
    const std::vector<std::string_view> parts = componentsOf(song.path);
    for (std::size_t first = 0; first < parts.size(); ++first) {
        std::string tail;
        for (std::size_t i = first; i < parts.size(); ++i)
            tail.append("/").append(parts[i]);
        if (tail.size() < rest.size())
            break;
        if (!tail.ends_with(rest))
            continue;
        for (const std::string& root : searchFolders) {
            const std::string candidate = root + tail;
            if (exists(candidate))
                return candidate.substr(0, candidate.size() - rest.size());
        }
    }
    return std::nullopt;
}

} // namespace

bool fileIsMissing(const std::string& path) {
    struct stat info {};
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

std::size_t knownMissingCount(const SongList& songs) {
    return static_cast<std::size_t>(std::count_if(songs.begin(), songs.end(), [](const SongRef& s) {
        return s->fileState == FileState::Missing;
    }));
}

void forgetFileStates(const SongList& songs) {
    for (const SongRef& song : songs)
        song->fileState = FileState::Unknown;
}

std::string missingSongsText(std::size_t count) {
    if (count == 0)
        return {};
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits + (count == 1 ? " song missing" : " songs missing");
}

std::optional<MusicFolderProposal>
proposeMusicFolder(const std::vector<MissingSong>& missing,
                   const std::vector<std::string>& searchFolders,
                   const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> roots;
    for (const std::string& folder : searchFolders)
        if (!folder.empty())
            roots.push_back(withoutTrailingSlashes(folder));
    std::vector<const MissingSong*> mappable;
    for (const MissingSong& song : missing)
        if (song.rest && !song.rest->empty())
            mappable.push_back(&song);
    if (mappable.empty() || roots.empty())
        return std::nullopt;

    // A few hundred songs spread over the list decide the folder; every song then counts.
    constexpr std::size_t kVoters = 200;
    const std::size_t step = std::max<std::size_t>(1, mappable.size() / kVoters);
    std::map<std::string, std::size_t> votes;
    for (std::size_t i = 0; i < mappable.size(); i += step)
        if (auto folder = folderHolding(*mappable[i], roots, exists); folder && !folder->empty())
            ++votes[*folder];
    if (votes.empty())
        return std::nullopt;
    const auto best =
        std::max_element(votes.begin(), votes.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    MusicFolderProposal proposal{best->first, 0, missing.size()};
    for (const MissingSong* song : mappable)
        if (exists(proposal.folder + *song->rest))
            ++proposal.found;
    if (proposal.found * 2 <= proposal.missing)
        return std::nullopt;
    return proposal;
}

} // namespace quavera
