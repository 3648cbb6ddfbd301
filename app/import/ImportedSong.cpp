/*
 * Turns what was read from a sound file into the record the library stores, and stamps songs
 * already held so that a scan can compare them with the disk. knownFilesUnder supplies stamps for
 * a scan to use, while songPropertiesOf converts a description once a file has been read. They
 * share no state, and only knownFilesUnder touches the disk.
 */
#include "app/import/ImportedSong.h"

#include "app/import/FolderScanner.h"

#include <filesystem>
#include <sys/stat.h>

namespace quavera::importer {

namespace {

// When the prefix matches, path is at least as long as root, so path[root.size()] stays inside the
// string. The slash test keeps "/music2/a.mp3" out of "/music"; "/" needs its own case because no
// second slash follows it.
bool isAtOrUnder(const std::string& path, const std::string& root) {
    if (root == "/")
        return true;
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

} // namespace

SongProperties songPropertiesOf(const SongDescription& description) {
    SongProperties p;
    // An untitled "/m/01 Intro.flac" is named "01 Intro".
    p.name = description.title.empty() ? std::filesystem::path(description.path).stem().string()
                                       : description.title;
    if (!description.artist.empty())
        p.artist = description.artist;
    if (!description.album.empty())
        p.album = description.album;
    p.fpath = description.path;
    p.size = Number(static_cast<std::int64_t>(description.size));
    p.time = Number(description.lengthMs);
    p.genre = description.genre;
    p.composer = description.composer;
    p.albumArtist = description.albumArtist;
    p.kind = description.kind;
    p.comments = description.comments;
    p.year = Number(description.year);
    p.trackNumber = Number(description.trackNumber);
    p.discNumber = Number(description.discNumber);
    p.bitRate = Number(description.bitRateKbps);
    p.sampleRate = Number(description.sampleRate);
    // Under the library file's own keys, as iTunes writes them.
    if (!description.grouping.empty())
        p.setValue("Grouping", description.grouping);
    if (description.bpm > 0)
        p.setValue("BPM", Number(description.bpm));
    if (description.compilation)
        p.setValue("Compilation", Number(1));
    // Kept in the file by another computer's Quavera.
    p.rating = Number(description.rating);
    p.history.playCount = description.playCount;
    p.textsChanged();
    return p;
}

KnownFiles knownFilesUnder(const SongList& songs, const std::vector<std::string>& roots) {
    std::vector<std::string> folders;
    folders.reserve(roots.size());
    for (const auto& root : roots)
        folders.push_back(normalisedScanPath(root));
    KnownFiles known;
    for (const SongRef& song : songs) {
        const std::string& path = song->properties().fpath;
        bool under = false;
        for (const auto& folder : folders)
            under = under || isAtOrUnder(path, folder);
        struct stat st {};
        // Testing under first spares a stat for songs outside the roots; a file whose stat fails
        // gets no entry.
        if (!under || ::stat(path.c_str(), &st) != 0)
            continue;
        // Widening to 64 bits comes before the multiplication: 1,700,000,000 s becomes 1.7e18 ns,
        // within the int64_t limit of about 9.2e18.
        known.files[path] = {int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec,
                             static_cast<uint64_t>(st.st_size)};
    }
    return known;
}

} // namespace quavera::importer
