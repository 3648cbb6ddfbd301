// An exported library read back, by Quavera and by Python's plistlib, shows the same sources
// in the same tree with the same songs: the library's own playlist, folders, smart playlists
// with their rules, and songs added in Quavera.

#include "app/library/LibraryExport.h"

#include "app/library/LibraryLoader.h"
#include "app/library/LibraryPlaylist.h"
#include "tests/support/LibraryXml.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace quavera;
using namespace quavera::test;

std::string pid(const char* hex) {
    return kv("Playlist Persistent ID", str(hex));
}

std::string in(const char* parentHex) {
    return kv("Parent Persistent ID", str(parentHex));
}

// As iTunes writes it: the library's own playlist hidden and not first, a folder Trips that
// holds Road and the folder Summer (which holds Beach, listed before them), a smart playlist,
// a hidden playlist and one whose folder is gone; then a song added in Quavera, whose size
// and length a rescan measured as reals.
LibraryContent shownLibrary() {
    LibraryXml xml;
    xml.addRoot(kv("Library Persistent ID", str("00000000000000FF")));
    for (int id = 1; id <= 4; ++id) {
        xml.addTrack(track(id, std::string(1, static_cast<char>('a' + id - 1))) +
                     kv("Size", integer(1000 * id)) + kv("Total Time", integer(60000 + id)));
    }
    xml.addPlaylist(playlist("Beach", {4}) + pid("00000000000000B4") + in("0000000000000005"));
    xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4}));
    xml.addPlaylist(kv("Name", str("Trips")) + kv("Folder", "<true/>") + pid("00000000000007A1") +
                    kv("Playlist Items", items({2, 1, 4})));
    xml.addPlaylist(playlist("Road", {2, 1}) + pid("00000000000080AD") + in("00000000000007A1"));
    xml.addPlaylist(playlist("Recent", {3}) + pid("0000000000000E0C") +
                    kv("Smart Info", "<data>AQABAg==</data>") +
                    kv("Smart Criteria", "<data>U0xzdAABAAEAAAAD</data>"));
    xml.addPlaylist(kv("Name", str("Summer")) + kv("Folder", "<true/>") + pid("0000000000000005") +
                    in("00000000000007A1"));
    xml.addPlaylist(playlist("Hidden", {1}) + kv("Visible", "<false/>"));
    xml.addPlaylist(playlist("Lost", {3}) + pid("0000000000000105") + in("000000000000DEAD"));
    LibraryContent content = readLibrary(xml.str());
    auto added = std::make_shared<SongObj>();
    added->properties().name = "Added";
    added->properties().fpath = "/home/u/Music/added song.flac";
    added->properties().size = Number(4096.0);
    added->properties().time = Number(61000.0);
    addSongsToLibrary(content.fullArray, content.playLists, {added});
    return content;
}

std::string hex(const std::optional<std::vector<std::uint8_t>>& bytes) {
    std::string out;
    char digits[3];
    for (const std::uint8_t b : bytes.value_or(std::vector<std::uint8_t>{})) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

// One line per source row, as the source list shows it: its place in the tree, its name, its
// kind (a smart playlist's rules with it) and its songs' Track IDs.
std::vector<std::string> sourceRows(const LibraryContent& c) {
    std::vector<std::string> rows;
    for (const PlayList& list : c.playLists) {
        const PlayListProperties& p = list.properties();
        std::string kind = p.img.name;
        if (p.smart) {
            kind += " " + hex(p.smartInfo) + " " + hex(p.smartCriteria);
        }
        std::string ids;
        for (const TrackItem& item : p.entries) {
            ids += (ids.empty() ? "" : " ") + std::to_string(item.intValue());
        }
        rows.push_back(std::string(static_cast<std::size_t>(p.depth) * 2, ' ') + p.pname + " (" +
                       kind + ") [" + ids + "]");
    }
    return rows;
}

std::string whole(const Number& n) {
    return "int:" + std::to_string(n.isReal() ? std::llround(n.real()) : n.integer());
}

// One line per song, its numbers as the whole numbers they stand for.
std::vector<std::string> songs(const LibraryContent& c) {
    std::vector<std::string> lines;
    for (const SongRef& song : c.fullArray) {
        const SongProperties& p = song->properties();
        lines.push_back(std::to_string(p.trackID.intValue()) + " " + p.name + " " + p.fpath + " " +
                        whole(p.size) + " " + whole(p.time) + " " + whole(p.rating));
    }
    return lines;
}

std::string exported(const LibraryContent& c) {
    return libraryPropertyList({c.fullArray, c.playLists, c.libraryPersistentID});
}

TEST(ExportedLibrary, ReadsBackInQuaveraAsTheSameSourcesTreeAndSongs) {
    const LibraryContent shown = shownLibrary();
    ASSERT_EQ(sourceRows(shown),
              (std::vector<std::string>{
                  "Library (library) [1 2 3 4 5]", "Trips (folder) [2 1 4]",
                  "  Road (playlist) [2 1]", "  Summer (folder) []", "    Beach (playlist) [4]",
                  "Recent (smartplaylist 01000102 534c73740001000100000003) [3]",
                  "Lost (playlist) [3]"}));
    const LibraryContent back = readLibrary(exported(shown));
    ASSERT_EQ(back.status, LoadStatus::Loaded);
    EXPECT_EQ(sourceRows(back), sourceRows(shown));
    EXPECT_EQ(songs(back), songs(shown));
    ASSERT_EQ(back.playLists.size(), shown.playLists.size());
    for (std::size_t row = 0; row < shown.playLists.size(); ++row) {
        EXPECT_EQ(back.playLists[row].properties().persistentID,
                  shown.playLists[row].properties().persistentID)
            << row;
    }
}

class TempFile {
public:
    explicit TempFile(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("quavera-export-" + std::to_string(::getpid()) + "-" + name)) {}
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) {
            out.append(buffer, n);
        }
        ::pclose(p);
    }
    return out;
}

// The same lines as sourceRows and songs, from what plistlib reads: the tree from the
// "Parent Persistent ID"s, the kind from the keys iTunes marks it with, each number's type.
constexpr const char* plistlibReader = R"py(import plistlib, sys
with open(sys.argv[1], "rb") as f:
    root = plistlib.load(f)
lists = root["Playlists"]
parents = {p["Playlist Persistent ID"]: p.get("Parent Persistent ID")
           for p in lists if "Playlist Persistent ID" in p}
def depth(p):
    d, at = 0, p.get("Parent Persistent ID")
    while at in parents and d < len(lists):
        d, at = d + 1, parents[at]
    return d
for p in lists:
    if p.get("Master"):
        real = p.get("Visible") is False and p.get("All Items") is True
        kind = "library" if real else "master not as iTunes writes it"
    elif p.get("Folder"):
        kind = "folder"
    elif "Smart Info" in p:
        kind = "smartplaylist " + p["Smart Info"].hex() + " " + p.get("Smart Criteria", b"").hex()
    else:
        kind = "playlist"
    ids = " ".join(str(i["Track ID"]) for i in p.get("Playlist Items", []))
    print("  " * depth(p) + p["Name"] + " (" + kind + ") [" + ids + "]")
for t in root["Tracks"].values():
    path = t["Location"].removeprefix("file://").replace("%20", " ")
    numbers = " ".join(type(t[k]).__name__ + ":" + str(t[k]) for k in ("Size", "Total Time", "Rating"))
    print(t["Track ID"], t["Name"], path, numbers)
)py";

TEST(ExportedLibrary, ReadsBackInPlistlibAsTheSameSourcesTreeAndSongs) {
    const LibraryContent shown = shownLibrary();
    const TempFile library("library.xml");
    const TempFile reader("read.py");
    std::ofstream(library.path()) << exported(shown);
    std::ofstream(reader.path()) << plistlibReader;
    std::string expected;
    for (const std::string& line : sourceRows(shown)) {
        expected += line + "\n";
    }
    for (const std::string& line : songs(shown)) {
        expected += line + "\n";
    }
    EXPECT_EQ(output("python3 '" + reader.path() + "' '" + library.path() + "'"), expected);
}

} // namespace
