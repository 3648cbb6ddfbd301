// Libraries made on a Mac or on Windows, loaded with the music folder on this computer set.
#include "app/library/MusicFolder.h"

#include "app/library/Library.h"
#include "tests/support/LibraryXml.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace quavera;
using namespace quavera::test;

// One row of the table below. A null musicFolder or location leaves that key out of the library
// altogether, which is not the same as giving it an unusable value.
struct MovedCase {
    const char* name;
    const char* musicFolder; // the library's own "Music Folder" URL
    const char* location;    // a track's "Location"
    const char* local;       // the preference
    const char* expected;    // the song's "fpath" after loading
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name when a test
// fails; without it the struct would be shown as raw bytes.
void PrintTo(const MovedCase& c, std::ostream* os) {
    *os << c.name;
}

class MovedLibrary : public testing::TestWithParam<MovedCase> {};

// Builds a library of one track, loads it through the public loader and returns the path the song
// ended up with. The local folder is set before loading, because the path is rewritten while the
// library is read.
std::string loadedPath(const char* musicFolderUrl, const char* location, const char* local) {
    LibraryXml xml;
    if (musicFolderUrl) {
        xml.addRoot(kv("Music Folder", str(musicFolderUrl)));
    }
    // Without a location the track is put together by hand from just an ID and a name, so that no
    // "Location" key is written.
    xml.addTrack(location ? track(1, "Song", "Artist", location)
                          : kv("Track ID", integer(1)) + kv("Name", str("Song")));
    Library library;
    library.setMusicFolder(local);
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and is allowed
    // only in functions returning void.
    EXPECT_EQ(library.loadLibraryFromData(xml.str()), LoadStatus::Loaded);
    return library.fullArray().at(0)->properties().fpath;
}

// Search works on the rewritten path, not on the one stored in the library file.
TEST(MovedLibrarySearch, FindsSongsByTheirPathOnThisComputer) {
    Library library;
    library.setMusicFolder("/home/ann/M\xC3\xBAsica");
    ASSERT_EQ(library.loadLibraryFromData(
                  LibraryXml()
                      .addRoot(kv("Music Folder", str("file:///Users/ann/Music/")))
                      .addTrack(track(1, "Song", "Artist", "file:///Users/ann/Music/a.mp3"))
                      .str()),
              LoadStatus::Loaded);
    // The folder is spelled with a small ú and the query with a capital Ú, so case must be ignored
    // beyond ASCII as well as in "A.MP3".
    library.search("M\xC3\x9Asica/A.MP3");
    EXPECT_EQ(library.records().size(), 1u);
    // This part stood only in the original location, which the local folder has replaced.
    library.search("users/ann");
    EXPECT_TRUE(library.records().empty());
}

// The rule behind the table: when the decoded location lies inside the decoded music folder, that
// leading part is exchanged for the local folder and the rest is kept. Otherwise the song keeps
// its own decoded path, which for a Windows location still has the slash before the drive letter.
TEST_P(MovedLibrary, SongPathFollowsTheMusicFolder) {
    const MovedCase& c = GetParam();
    EXPECT_EQ(loadedPath(c.musicFolder, c.location, c.local), c.expected);
}

// Both folders end in a slash and hold an escaped space, so each case using them also relies on
// decoding before the comparison.
constexpr const char* mac = "file://localhost/Users/ann/Music/iTunes/iTunes%20Media/";
constexpr const char* windows = "file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/";

// In WindowsMade the part left after the folder is "Music/a%231.m4a", which decodes to
// "Music/a#1.m4a" and goes behind "/srv/music". Windows folders match whatever their case and with
// either separator, while Mac folders must match in case. A match has to end at a whole folder
// name: "iTunes Media 2" begins with "iTunes Media" but is a different folder. Accents written as
// separate combining characters match composed ones and come out composed. Escapes are decoded
// once, so "100%25.mp3" becomes "100%.mp3".
INSTANTIATE_TEST_SUITE_P(
    Loader, MovedLibrary,
    testing::Values(
        MovedCase{"MacMade", mac,
                  "file://localhost/Users/ann/Music/iTunes/iTunes%20Media/Music/ABBA/Gold/"
                  "01%20Dancing%20Queen.mp3",
                  "/srv/music", "/srv/music/Music/ABBA/Gold/01 Dancing Queen.mp3"},
        MovedCase{"WindowsMade", windows,
                  "file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/Music/a%231.m4a",
                  "/srv/music", "/srv/music/Music/a#1.m4a"},
        MovedCase{"WindowsDriveLetterCaseAndFolderCase",
                  "file://localhost/c:/users/Ann/Music/iTunes/iTunes%20Media/",
                  "file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/Music/a.mp3",
                  "/srv/music", "/srv/music/Music/a.mp3"},
        MovedCase{"WindowsBackslashSeparators",
                  "file://localhost/C:%5CUsers%5Cann%5CMusic%5CiTunes%5C",
                  "file://localhost/C:%5CUsers%5Cann%5CMusic%5CiTunes%5CMusic%5CA%5Cb.mp3",
                  "/srv/music", "/srv/music/Music/A/b.mp3"},
        MovedCase{"WindowsWithoutHost", "file:///D:/Music/",
                  "file://localhost/D:/Music/Live/x.flac", "/srv/music", "/srv/music/Live/x.flac"},
        MovedCase{"WindowsDriveRoot", "file://localhost/E:/", "file://localhost/E:/a/b.mp3",
                  "/media/usb", "/media/usb/a/b.mp3"},
        MovedCase{"EscapedPercentAndNonAsciiNames", "file://localhost/Users/bj%C3%B6rk/Music/",
                  "file://localhost/Users/bj%C3%B6rk/Music/Sigur%20R%C3%B3s/%C3%81g%C3%A6tis/"
                  "100%25.mp3",
                  "/home/björk/Musik", "/home/björk/Musik/Sigur Rós/Ágætis/100%.mp3"},
        MovedCase{"DecomposedSongUnderComposedFolder", "file://localhost/Users/bj%C3%B6rk/Music/",
                  "file://localhost/Users/bjo%CC%88rk/Music/Mu%CC%81m/a.mp3", "/srv/music",
                  "/srv/music/M\u00fam/a.mp3"},
        MovedCase{"LocalFolderWithTrailingSlash", mac,
                  "file://localhost/Users/ann/Music/iTunes/iTunes%20Media/a.mp3", "/srv/music//",
                  "/srv/music/a.mp3"},
        MovedCase{"SongOutsideTheFolderStays", mac, "file://localhost/Users/ann/Downloads/a.mp3",
                  "/srv/music", "/Users/ann/Downloads/a.mp3"},
        MovedCase{"FolderNameIsOnlyAPrefixOfAnother", mac,
                  "file://localhost/Users/ann/Music/iTunes/iTunes%20Media%202/a.mp3", "/srv/music",
                  "/Users/ann/Music/iTunes/iTunes Media 2/a.mp3"},
        MovedCase{"MacPathsKeepTheirCase", mac,
                  "file://localhost/users/ann/Music/iTunes/iTunes%20Media/a.mp3", "/srv/music",
                  "/users/ann/Music/iTunes/iTunes Media/a.mp3"},
        MovedCase{"MacSongUnderWindowsFolderStays", windows,
                  "file://localhost/Users/ann/Music/iTunes/iTunes%20Media/a.mp3", "/srv/music",
                  "/Users/ann/Music/iTunes/iTunes Media/a.mp3"},
        MovedCase{"UnsetPreferenceChangesNothing", windows,
                  "file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/a.mp3", "",
                  "/C:/Users/ann/Music/iTunes/iTunes Media/a.mp3"},
        MovedCase{"LibraryWithoutMusicFolder", nullptr,
                  "file://localhost/Users/ann/Music/iTunes/iTunes%20Media/a.mp3", "/srv/music",
                  "/Users/ann/Music/iTunes/iTunes Media/a.mp3"},
        MovedCase{"MalformedMusicFolder", "file://localhost/Users/ann/Music%ZZ/",
                  "file://localhost/Users/ann/Music/a.mp3", "/srv/music", "/Users/ann/Music/a.mp3"},
        MovedCase{"TrackWithoutLocationStays", mac, nullptr, "/srv/music", "/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MovedLibrary, LocalFolderMayStartWithTilde) {
    const char* home = std::getenv("HOME");
    // getenv returns null when the variable is unset, and building a std::string from null is
    // undefined, so the test has to stop here.
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(
        loadedPath(mac, "file://localhost/Users/ann/Music/iTunes/iTunes%20Media/a.mp3", "~/Music"),
        std::string(home) + "/Music/a.mp3");
}

// The key is present but holds an integer. Loading must still succeed, with the song's path merely
// decoded.
TEST(MovedLibrary, MusicFolderThatIsNoTextIsIgnored) {
    const std::string xml = LibraryXml()
                                .addRoot(kv("Music Folder", integer(3)))
                                .addTrack(track(1, "Song", "Artist", "file://localhost/a.mp3"))
                                .str();
    Library library;
    library.setMusicFolder("/srv/music");
    ASSERT_EQ(library.loadLibraryFromData(xml), LoadStatus::Loaded);
    EXPECT_EQ(library.fullArray().at(0)->properties().fpath, "/a.mp3");
}

// Whatever the spelling, one folder gets one form: "c:\Music\/" once decoded, then forward
// slashes, a capital drive letter and no separators at the end, giving "C:/Music".
TEST(MovedLibrary, WindowsFolderKeepsOneForm) {
    const auto folder = libraryMusicFolder("file://localhost/c:%5CMusic%5C/");
    // The result is dereferenced below, so an empty one must end the test first.
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->path, "C:/Music");
    EXPECT_TRUE(folder->windows);
    // A URL that names no file yields no folder instead of a guess.
    EXPECT_FALSE(libraryMusicFolder("mailto:ann"));
}

// Songs of a Windows or Mac library outside its "Music Folder" reach this computer through the
// folder mappings Find Missing Songs found; songs inside it through the music folder first.
TEST(MovedLibrary, SongsOutsideTheMusicFolderFollowTheFolderMappings) {
    // One track for each outcome: inside the music folder, under a mapped Windows folder, under a
    // mapped Mac folder, and under neither.
    const std::string xml =
        LibraryXml()
            .addRoot(kv("Music Folder", str(windows)))
            .addTrack(track(1, "In", "A", std::string(windows) + "Music/A/in.mp3"))
            .addTrack(track(2, "Out", "A", "file://localhost/C:/Users/ann/Downloads/A/B/out.mp3"))
            .addTrack(track(3, "Mac", "A", "file://localhost/Users/ann/Desktop/B/mac.m4a"))
            .addTrack(track(4, "Else", "A", "file://localhost/D:/Other/else.mp3"))
            .str();
    // Here the loading step is driven directly, with callbacks supplying the file, the music
    // folder and the mappings, so no Library object is needed.
    LoadRequest request;
    request.read = [&](const std::string&, std::string& key) {
        // The key set while reading is the one the mappings are later asked for, which the check
        // in folderMappingsFor confirms.
        key = "lib";
        return readLibrary(xml);
    };
    request.musicFolderFor = [](const std::string&) { return std::string("/srv/itunes"); };
    request.folderMappingsFor = [](const std::string& key) {
        EXPECT_EQ(key, "lib");
        // The first mapping differs from the track's location in case and has no leading slash,
        // yet must match as a Windows path.
        return std::vector<FolderMapping>{{"c:/users/ANN/Downloads", "/home/u/Music"},
                                          {"/Users/ann/Desktop", "/home/u/Desktop"}};
    };
    const PreparedLibrary prepared = prepareLibrary(request);
    std::vector<std::string> paths;
    for (const SongRef& song : prepared.content.fullArray)
        paths.push_back(song->properties().fpath);
    // For the second track "C:/Users/ann/Downloads" is replaced by "/home/u/Music" and
    // "/A/B/out.mp3" is kept. The track on drive D matches nothing and keeps its decoded path.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/srv/itunes/Music/A/in.mp3", "/home/u/Music/A/B/out.mp3",
                                        "/home/u/Desktop/B/mac.m4a", "/D:/Other/else.mp3"}));
}

} // namespace
