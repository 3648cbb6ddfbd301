// The library as Quavera shows it, exported as an iTunes library property list, reads back to
// the same library through our loader and through Python's plistlib.

#include "app/library/LibraryExport.h"
#include "app/library/PersistentID.h"
#include "app/store/StoredLibrary.h"
#include "tests/app/store/StoreTestSupport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace quavera::store {
namespace {

using namespace quavera::test;

// The sample library with a song imported, one removed, a playlist renamed and one made.
ShownLibrary editedLibrary(const TempDir& dir) {
    // Changes are filed in the store under the library's key, so the library is read twice: once
    // to learn the key, and again at the end to lay the changes over the file's content.
    const std::string libraryPath = dir.file("library.xml");
    writeBytes(libraryPath, sampleLibrary());
    OpenOutcome opened = LibraryStore::open(dir.file("store.sqlite"));
    const std::string key = readLibraryWithChanges(libraryPath, opened.store.get()).libraryKey;
    SongProperties imported;
    imported.history.persistentID = 0xD1;
    // The ampersand and angle brackets need escaping in XML, and the space, # and % in the path
    // need it in a URL, so a missed escape shows up when the file is read back.
    imported.name = "Ünïcode & <markup>";
    imported.fpath = "/home/u/Music/a b#c%d.flac";
    imported.size = Number(4096.0); // a real, as a rescan measures it
    imported.history.lastPlayed = 1'700'000'000;
    opened.store->addImportedSong(key, imported);
    opened.store->hideSong(key, betaID);
    opened.store->renamePlaylist(key, roadID, "Trip");
    opened.store->addPlaylist(key, 0xC0FFEE, "Linux Mix");
    // Mixes a song from the file with the imported one, so the export must give both a track ID
    // that the playlist can refer to.
    opened.store->setPlaylistItems(key, 0xC0FFEE, {gammaID, 0xD1});
    return readLibraryWithChanges(libraryPath, opened.store.get());
}

// The song as it reads back: iTunes's numbers are whole, so an export writes them so.
SongProperties withWholeNumbers(SongProperties p) {
    // Only reals are changed, rounded to the nearest whole number: 4096.0 becomes 4096. The
    // argument is a copy, so the shown record keeps its real.
    for (Number* n : {&p.size, &p.time, &p.rating, &p.trackID}) {
        if (n->isReal()) {
            *n = Number(static_cast<std::int64_t>(std::llround(n->real())));
        }
    }
    return p;
}

LibraryToExport toExport(const LibraryContent& c) {
    return {c.fullArray, c.playLists, c.libraryPersistentID};
}

TEST(LibraryExport, OurLoaderReadsBackTheSameLibrary) {
    TempDir dir;
    const LibraryContent shown = editedLibrary(dir).content;
    const std::string out = dir.file("export.xml");
    // The exporter returns an error text, which is empty on success.
    ASSERT_EQ(exportLibrary(toExport(shown), out), "");

    const LibraryContent back = readLibraryFile(out);
    ASSERT_EQ(back.status, LoadStatus::Loaded);
    EXPECT_EQ(back.libraryPersistentID, shown.libraryPersistentID);
    ASSERT_EQ(back.fullArray.size(), shown.fullArray.size());
    for (std::size_t i = 0; i < shown.fullArray.size(); ++i) {
        EXPECT_EQ(back.fullArray[i]->properties(),
                  withWholeNumbers(shown.fullArray[i]->properties()))
            << i;
        // History is compared on its own, so the test doesn't depend on whether comparing the
        // properties covers it. The playlists' persistent IDs are checked separately below for the
        // same reason.
        EXPECT_EQ(back.fullArray[i]->properties().history, shown.fullArray[i]->properties().history)
            << i;
    }
    ASSERT_EQ(back.playLists.size(), shown.playLists.size());
    for (std::size_t i = 0; i < shown.playLists.size(); ++i) {
        EXPECT_EQ(back.playLists[i].properties(), shown.playLists[i].properties()) << i;
        EXPECT_EQ(back.playLists[i].properties().persistentID,
                  shown.playLists[i].properties().persistentID);
    }
}

TEST(LibraryExport, ReplacesTheTargetWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const LibraryContent shown = editedLibrary(dir).content;
    const std::string out = dir.file("export.xml");
    // Something must be there beforehand, or the test would show only that a new file can be made.
    writeBytes(out, "old content");
    ASSERT_EQ(exportLibrary(toExport(shown), out), "");
    EXPECT_EQ(readBytes(out), libraryPropertyList(toExport(shown)));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        // The trailing dot matters: export.xml itself doesn't match, but a leftover with a suffix
        // after that name does.
        EXPECT_EQ(entry.path().filename().string().find("export.xml."), std::string::npos);
    }
    // A folder that doesn't exist must give an error text, as the exporter isn't expected to
    // create it.
    EXPECT_NE(exportLibrary(toExport(shown), dir.file("missing/folder/export.xml")), "");
}

// Returns what the command prints to standard output. A command that can't be started gives an
// empty string and the exit status is dropped, so failures show up only as a mismatch in the
// caller's comparison.
std::string run(const std::string& command) {
    std::string output;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) {
            output.append(buffer, n);
        }
        ::pclose(p);
    }
    return output;
}

// A second reader that shares no code with our loader, so a mistake made alike in our writer and
// loader would still be noticed.
TEST(LibraryExport, PythonPlistlibReadsIt) {
    TempDir dir;
    const LibraryContent shown = editedLibrary(dir).content;
    const std::string out = dir.file("export.xml");
    ASSERT_EQ(exportLibrary(toExport(shown), out), "");
    const std::string script = dir.file("read.py");
    // Locations are decoded with Python's own URL functions.
    writeBytes(script, R"py(import plistlib, sys, urllib.parse
with open(sys.argv[1], "rb") as f:
    root = plistlib.load(f)
print(root["Library Persistent ID"])
for t in root["Tracks"].values():
    path = urllib.parse.unquote(urllib.parse.urlparse(t["Location"]).path)
    print(t["Track ID"], t["Persistent ID"], t["Name"], path, t["Size"], t["Play Count"])
for p in root["Playlists"]:
    items = " ".join(str(i["Track ID"]) for i in p["Playlist Items"])
    print(p["Name"], p["Playlist Persistent ID"], "[" + items + "]")
)py");
    // Rebuilds the script's output line by line, so the two must be changed together. Python's
    // dictionaries keep the file's order, which lets the tracks be compared in the order of
    // fullArray.
    std::string expected = *shown.libraryPersistentID + "\n";
    for (const auto& song : shown.fullArray) {
        const SongProperties& p = song->properties();
        // Made whole first, as the export writes it: the imported song's size must print as 4096.
        const std::string size = std::to_string(withWholeNumbers(p).size.integer());
        expected += std::to_string(p.trackID.integer()) + " " +
                    formatPersistentID(p.history.persistentID) + " " + p.name + " " + p.fpath +
                    " " + size + " " + std::to_string(p.history.playCount) + "\n";
    }
    for (const auto& list : shown.playLists) {
        std::string items;
        for (const auto& item : list.properties().entries) {
            items += (items.empty() ? "" : " ") + std::to_string(item.intValue());
        }
        expected += list.properties().pname + " " +
                    formatPersistentID(list.properties().persistentID) + " [" + items + "]\n";
    }
    // The quotes keep each path one argument even if the temporary folder's name has spaces.
    EXPECT_EQ(run("python3 '" + script + "' '" + out + "'"), expected);
}

} // namespace
} // namespace quavera::store
