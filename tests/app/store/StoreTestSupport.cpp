/*
 * Gives the store tests a scratch folder, whole-file reads and writes, one small library file
 * built as XML text, and lookups into a library once it is loaded. A test usually writes the
 * sample text into its folder, loads it, and then finds songs and playlists by name to compare
 * their values. The lookups return pointers into the loaded content, so that content has to
 * outlive them.
 */
#include "tests/app/store/StoreTestSupport.h"

#include "tests/support/LibraryXml.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quavera::test {

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place with a unique ending, so the pattern has to be a
    // writable string and is the folder's real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "quavera-store-XXXXXX");
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code reports failure without throwing, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// A file that is empty or can't be opened gives an empty string, so comparing two reads says
// nothing unless the file is known to exist.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Opening for output truncates, so the file holds exactly these bytes afterwards.
void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

namespace {

std::string pid(std::uint64_t id) {
    // Sixteen digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(id));
    return str(text);
}

std::string date(std::string_view iso) {
    return "<date>" + std::string(iso) + "</date>";
}

} // namespace

std::string sampleLibrary() {
    LibraryXml xml;
    xml.addRoot(kv("Library Persistent ID", str("00000000000000FF")));
    xml.addTrack(track(101, "Alpha", "Ann", "file:///music/alpha.mp3") +
                 kv("Persistent ID", pid(alphaID)) + kv("Rating", integer(40)) +
                 kv("Play Count", integer(3)) + kv("Skip Count", integer(1)) +
                 kv("Play Date UTC", date("2021-05-06T07:08:09Z")) +
                 kv("Date Added", date("2020-01-02T03:04:05Z")));
    xml.addTrack(track(102, "Beta", "Bob", "file:///music/beta.mp3") +
                 kv("Persistent ID", pid(betaID)));
    xml.addTrack(track(103, "Gamma", "Cy", "file:///music/gamma%20ray.mp3") +
                 kv("Persistent ID", pid(gammaID)));
    // Delta goes without a persistent ID so that tests can follow a song whose ID has to be
    // derived.
    xml.addTrack(track(104, "Delta", "Di", "file:///music/delta.mp3"));
    xml.addPlaylist(masterPlaylist("Library", {101, 102, 103, 104}, masterID));
    xml.addPlaylist(kv("Playlist Persistent ID", pid(roadID)) + playlist("Road", {101, 102}));
    xml.addPlaylist(kv("Playlist Persistent ID", pid(calmID)) + playlist("Calm", {103}));
    return xml.str();
}

// The first match wins; null means there is no such song, which tests use to check that one is
// gone.
const SongProperties* songNamed(const LibraryContent& content, std::string_view name) {
    for (const auto& song : content.fullArray) {
        if (song->properties().name == name) {
            return &song->properties();
        }
    }
    return nullptr;
}

const PlayListProperties* playlistNamed(const LibraryContent& content, std::string_view name) {
    for (const auto& list : content.playLists) {
        if (list.properties().pname == name) {
            return &list.properties();
        }
    }
    return nullptr;
}

std::vector<std::int64_t> trackIDsOf(const PlayListProperties& playlist) {
    std::vector<std::int64_t> ids;
    for (const auto& item : playlist.entries) {
        ids.push_back(item.intValue());
    }
    return ids;
}

} // namespace quavera::test
