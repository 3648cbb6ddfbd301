/*
 * Checks how library XML becomes songs and playlists. Most tests build a small document with
 * LibraryXml, pass it to readLibrary and compare the content that comes back: single tracks first,
 * then the order and icons of playlists, then whole files that are damaged or incomplete. The
 * LoaderFile tests go through a real file and a Library, to see what a second or failed load
 * leaves behind. The last tests prepare a library together with its first view and compare it with
 * the same view made step by step.
 */
#include "app/library/Library.h"
#include "app/library/LibraryLoader.h"
#include "app/library/UrlPath.h"
#include "tests/support/LibraryXml.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace quavera;
using namespace quavera::test;

// Reads a library of just this track. The checks are EXPECT because ASSERT can't be used in a
// function that returns a value; the last line therefore has to cope with an empty result, and
// gives a default song instead of reading past the end.
SongProperties onlySong(const std::string& trackXml) {
    const auto content = readLibrary(LibraryXml().addTrack(trackXml).str());
    EXPECT_EQ(content.status, LoadStatus::Loaded);
    EXPECT_EQ(content.fullArray.size(), 1u);
    return content.fullArray.empty() ? SongProperties() : content.fullArray[0]->properties();
}

// Starts from what the loader gives for a track without keys, and lets the case change only what
// its keys should change. The four numbers are set to 0 because a missing number is read as 0,
// while a new SongProperties can hold something else, such as a time of 1.
SongProperties expected(std::function<void(SongProperties&)> change) {
    SongProperties p;
    p.size = p.time = p.trackID = p.rating = Number(0);
    change(p);
    return p;
}

// The song holds all the properties expected, not only those the XML names, so a key that spills
// into another field is noticed.
struct TrackCase {
    const char* name;
    std::string trackXml;
    SongProperties song;
};

class TrackBecomesSong : public testing::TestWithParam<TrackCase> {};

TEST_P(TrackBecomesSong, WithTheseProperties) {
    EXPECT_EQ(onlySong(GetParam().trackXml), GetParam().song);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, TrackBecomesSong,
    testing::Values(
        TrackCase{"AllKeys",
                  kv("Track ID", integer(12)) + kv("Name", str("Blue Train")) +
                      kv("Artist", str("John Coltrane")) + kv("Album", str("Blue Train")) +
                      kv("Total Time", integer(643000)) + kv("Size", integer(15432100)) +
                      kv("Rating", integer(60)) +
                      kv("Location", str("file://localhost/Music/Blue%20Train.mp3")),
                  expected([](SongProperties& p) {
                      p.trackID = Number(12);
                      p.name = p.album = "Blue Train";
                      p.artist = "John Coltrane";
                      p.time = Number(643000);
                      p.size = Number(15432100);
                      p.rating = Number(60);
                      // The scheme and the host localhost are gone, and %20 has become a space.
                      p.fpath = "/Music/Blue Train.mp3";
                  })},
        TrackCase{"NoKeysAtAll", "", expected([](SongProperties&) {})},
        TrackCase{"KeysInAnyOrderColumnKeysKeptOthersIgnored",
                  kv("Location", str("file:///a.mp3")) + kv("Play Count", integer(3)) +
                      kv("Rating", integer(100)) + kv("Kind", str("MPEG audio file")) +
                      kv("Name", str("Z")),
                  expected([](SongProperties& p) {
                      // The keys come in another order than in the case before, and the result
                      // must not depend on it. Kind is a column and is kept, while Play Count
                      // leaves no trace in the song.
                      p.fpath = "/a.mp3";
                      p.rating = Number(100);
                      p.name = "Z";
                      p.kind = "MPEG audio file";
                  })},
        TrackCase{"NonNumericIntegersAreMissing",
                  kv("Track ID", "<integer>abc</integer>") + kv("Total Time", "<integer/>") +
                      kv("Size", "<integer>12 34</integer>") + kv("Rating", integer(20)),
                  expected([](SongProperties& p) { p.rating = Number(20); })},
        TrackCase{"RealsAndBooleansAnywhere",
                  kv("Size", "<real>1234.5</real>") + kv("Compilation", "<true/>") +
                      kv("Date Added", "<date>2004-01-01T00:00:00Z</date>") +
                      kv("Artwork", "<data>AAEC</data>") + kv("Disabled", "<false/>") +
                      kv("Name", str("R")),
                  expected([](SongProperties& p) {
                      // A real keeps its fraction. The date, data and boolean values around it
                      // have to be passed over cleanly, or Name, which comes last, would be lost.
                      p.size = Number(1234.5);
                      p.name = "R";
                  })},
        TrackCase{"EntitiesAndCharacterReferences",
                  kv("Name", "<string>Rock &amp; Roll &#x2764; &lt;live&gt;</string>") +
                      kv("Artist", "<string>Mot&#246;rhead</string>"),
                  expected([](SongProperties& p) {
                      // The reference &#x2764; stands for U+2764, which is E2 9D A4 in UTF-8. The
                      // escaped angle brackets come back as plain text and not as a tag.
                      p.name = "Rock & Roll \xE2\x9D\xA4 <live>";
                      // The decimal reference 246 is U+00F6, two bytes in UTF-8: C3 B6.
                      p.artist = "Mot\xC3\xB6rhead";
                  })},
        TrackCase{
            "DecomposedPathKeptAsGiven",
            kv("Location", str("file://localhost/Music/Bjo%CC%88rk/J%C3%B3ga.m4a")),
            expected([](SongProperties& p) { p.fpath = "/Music/Bjo\xCC\x88rk/J\xC3\xB3ga.m4a"; })},
        TrackCase{"StreamedTrackWithoutLocation",
                  kv("Name", str("Radio")) + kv("Track Type", str("URL")),
                  expected([](SongProperties& p) {
                      // Without a location the path is "/", not the ping sound that a malformed
                      // location gives. Track Type changes nothing else in the song.
                      p.name = "Radio";
                      p.fpath = "/";
                  })},
        TrackCase{"MalformedLocation", kv("Location", str("file://localhost/a%G1.mp3")),
                  expected([](SongProperties& p) { p.fpath = std::string(pingSoundPath); })},
        TrackCase{"LocationThatIsNotText", kv("Location", integer(5)),
                  expected([](SongProperties& p) { p.fpath = std::string(pingSoundPath); })},
        TrackCase{"NameThatIsNotTextIsMissing", kv("Name", integer(5)) + kv("Album", "<dict/>"),
                  expected([](SongProperties&) {})},
        TrackCase{"RepeatedKeyLastWins", kv("Name", str("first")) + kv("Name", str("second")),
                  expected([](SongProperties& p) { p.name = "second"; })}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is clamped to a sensible range: a negative time and a rating above 100 are kept. The
// size is beyond 4294967295, so it also shows that numbers are not cut to 32 bits.
TEST(Loader, NumbersAreStoredAsRead) {
    const auto p = onlySong(kv("Total Time", integer(-5)) + kv("Rating", integer(250)) +
                            kv("Size", integer(9000000000)));
    EXPECT_EQ(p.time, Number(-5));
    EXPECT_EQ(p.rating, Number(250));
    EXPECT_EQ(p.size, Number(std::int64_t{9000000000}));
}

// The first two tracks share both Track ID and location and still give two songs. They are not
// sorted either: b stays before a.
TEST(Loader, SongsComeInFileOrderAndAreNeverMerged) {
    const auto content = readLibrary(LibraryXml()
                                         .addTrack(track(5, "b", "x", "file:///same.mp3"))
                                         .addTrack(track(5, "a", "x", "file:///same.mp3"))
                                         .addTrack(track(1, "c"))
                                         .str());
    ASSERT_EQ(content.fullArray.size(), 3u);
    EXPECT_EQ(content.fullArray[0]->properties().name, "b");
    EXPECT_EQ(content.fullArray[1]->properties().name, "a");
    EXPECT_EQ(content.fullArray[2]->properties().name, "c");
}

// What identifies a track is its key in the Tracks dictionary. The second track under 7 takes the
// place of the first, so "new" comes at index 0, before "other", and not at the end.
TEST(Loader, RepeatedTrackKeyReplacesTheEarlierTrack) {
    const auto content = readLibrary(LibraryXml()
                                         .addTrackUnderKey("7", track(7, "old"))
                                         .addTrackUnderKey("8", track(8, "other"))
                                         .addTrackUnderKey("7", track(7, "new"))
                                         .str());
    ASSERT_EQ(content.fullArray.size(), 2u);
    EXPECT_EQ(content.fullArray[0]->properties().name, "new");
}

// Of the seven playlists three are accepted. The others lack items, lack a name, have a name that
// is not text, or have items that are not an array. The library is second in the file but comes
// out first; the rest keep their order.
TEST(Loader, PlaylistsInFileOrderAfterTheLibraryWithTheirIcons) {
    const auto content =
        readLibrary(LibraryXml()
                        .addPlaylist(kv("Name", str("Mix")) + kv("Playlist Items", items({2, 1})))
                        .addPlaylist(kv("Master", "<true/>") + kv("Name", str("Library")) +
                                     kv("Playlist Items", items({1})))
                        .addPlaylist(kv("Master", "<false/>") + kv("Name", str("Odd")) +
                                     kv("Playlist Items", "<array/>"))
                        .addPlaylist(kv("Name", str("No items")))
                        .addPlaylist(kv("Playlist Items", items({1})))
                        .addPlaylist(kv("Name", integer(3)) + kv("Playlist Items", items({1})))
                        .addPlaylist(kv("Name", str("Bad items")) + kv("Playlist Items", str("x")))
                        .str());
    ASSERT_EQ(content.playLists.size(), 3u);
    EXPECT_EQ(content.playLists[0].properties().pname, "Library");
    EXPECT_EQ(content.playLists[0].properties().img, Image{"library"});
    const auto& mix = content.playLists[1].properties();
    EXPECT_EQ(mix.pname, "Mix");
    EXPECT_EQ(mix.img, Image{"playlist"});
    // Items keep the order of the file, here 2 before 1, even though the file has no tracks for
    // them to name.
    EXPECT_EQ(mix.entries, (TrackItems{{Number(2)}, {Number(1)}}));
    EXPECT_EQ(content.playLists[2].properties().img, Image{"library"}); // Master false
    // An empty array still counts as having items, so the playlist is accepted with no entries.
    EXPECT_TRUE(content.playLists[2].properties().entries.empty());
}

// The source list of a file whose playlists are given, one row per playlist: its name, its
// image and the folders around it.
struct SourceRowsCase {
    const char* name;
    std::vector<std::string> playlists;
    std::vector<std::string> rows;
};

// Each level of folders indents the row by two spaces, so a playlist at depth 1 reads "  Road
// (playlist)". Tree, name and kind can then be compared as plain text.
std::vector<std::string> sourceRows(const std::vector<std::string>& playlists) {
    LibraryXml xml;
    for (const std::string& list : playlists) {
        xml.addPlaylist(list);
    }
    std::vector<std::string> rows;
    for (const PlayList& list : readLibrary(xml.str()).playLists) {
        const PlayListProperties& p = list.properties();
        rows.push_back(std::string(static_cast<std::size_t>(p.depth) * 2, ' ') + p.pname + " (" +
                       p.img.name + ")");
    }
    return rows;
}

class SourceRows : public testing::TestWithParam<SourceRowsCase> {};

TEST_P(SourceRows, AreThese) {
    EXPECT_EQ(sourceRows(GetParam().playlists), GetParam().rows);
}

const std::string hiddenMaster = masterPlaylist("Library", {1, 2});
// The folder has no items and must still get a row. Its persistent ID is the one that inFolder
// names as parent, and this match is what puts a playlist inside it.
const std::string folder = kv("Name", str("Trips")) + kv("Folder", "<true/>") +
                           kv("Playlist Persistent ID", str("00000000000007A1"));
const std::string inFolder = kv("Parent Persistent ID", str("00000000000007A1"));

// The library comes first whether it is hidden, late in the file, without items or marked as lying
// in a folder, and in that last case it is still not indented. Another playlist with Visible false
// is left out.
INSTANTIATE_TEST_SUITE_P(
    Loader, SourceRows,
    testing::Values(
        SourceRowsCase{"HiddenLibraryIsTheFirstRow",
                       {hiddenMaster, playlist("Mix", {2})},
                       {"Library (library)", "Mix (playlist)"}},
        SourceRowsCase{"LibraryLaterInTheFileComesFirst",
                       {playlist("Mix", {2}), folder, hiddenMaster},
                       {"Library (library)", "Mix (playlist)", "Trips (folder)"}},
        SourceRowsCase{"OtherHiddenPlaylistsStayHidden",
                       {hiddenMaster, playlist("Secret", {1}) + kv("Visible", "<false/>"),
                        playlist("Shown", {1}) + kv("Visible", "<true/>")},
                       {"Library (library)", "Shown (playlist)"}},
        SourceRowsCase{"LibraryOfNoSongsHasNoItemsAndStillIsTheFirstRow",
                       {playlist("Mix", {}), kv("Name", str("Library")) + kv("Master", "<true/>") +
                                                 kv("Visible", "<false/>")},
                       {"Library (library)", "Mix (playlist)"}},
        SourceRowsCase{"NoFolderHoldsTheLibrary",
                       {folder, playlist("Road", {1}) + inFolder, hiddenMaster + inFolder},
                       {"Library (library)", "Trips (folder)", "  Road (playlist)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// There is one entry for each of the six array elements, so positions are never shifted. An
// element without a readable Track ID becomes an empty entry, the text "9" is read as the number
// 9, and the repeated 4 is kept twice.
TEST(Loader, PlaylistItemsAreTakenWhole) {
    const auto content = readLibrary(
        LibraryXml()
            .addPlaylist(kv("Name", str("P")) +
                         kv("Playlist Items", "<array><dict>" + kv("Track ID", integer(4)) +
                                                  "</dict><dict/>"
                                                  "<dict>" +
                                                  kv("Track ID", "<integer>x</integer>") +
                                                  "</dict>"
                                                  "<string>odd</string><dict>" +
                                                  kv("Track ID", str("9")) + "</dict><dict>" +
                                                  kv("Track ID", integer(4)) + "</dict></array>"))
            .str());
    ASSERT_EQ(content.playLists.size(), 1u);
    EXPECT_EQ(content.playLists[0].properties().entries,
              (TrackItems{{Number(4)}, {}, {}, {}, {Number(9)}, {Number(4)}}));
}

struct FileCase {
    const char* name;
    std::string bytes;
    LoadStatus status;
};

class WholeFile : public testing::TestWithParam<FileCase> {};

// Any status but Loaded has to come with both lists empty, so a caller never gets the part that
// was read before the error.
TEST_P(WholeFile, GivesStatusAndEmptyListsUnlessLoaded) {
    const auto content = readLibrary(GetParam().bytes);
    EXPECT_EQ(content.status, GetParam().status);
    if (content.status != LoadStatus::Loaded) {
        EXPECT_TRUE(content.fullArray.empty());
        EXPECT_TRUE(content.playLists.empty());
    }
}

// The smallest complete library used here, with one song and one playlist that names it. The
// damaged files below are cut from it or add to it, and the LoaderFile tests write it to disk.
const std::string good = LibraryXml()
                             .addTrack(track(1, "a"))
                             .addPlaylist(kv("Name", str("L")) + kv("Playlist Items", items({1})))
                             .str();

// A byte order mark is accepted, but text after the end of the document is not. A broken entity
// fails the whole file even in a key the loader does not keep. The second truncation ends inside
// the first closing tag, after "</d". An array as root is well formed, so it gets a status of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Loader, WholeFile,
    testing::Values(
        FileCase{"Good", good, LoadStatus::Loaded},
        FileCase{"ByteOrderMark", "\xEF\xBB\xBF" + good, LoadStatus::Loaded},
        FileCase{"TruncatedAtTheEnd", good.substr(0, good.size() - 20), LoadStatus::Malformed},
        FileCase{"TruncatedInTheTracks", good.substr(0, good.find("</dict>") + 3),
                 LoadStatus::Malformed},
        FileCase{"MalformedAfterTheLibrary", good + "<junk>", LoadStatus::Malformed},
        FileCase{
            "BadEntityInAnIgnoredKey",
            LibraryXml().addTrack(track(1, "a") + kv("Comments", "<string>&bogus;</string>")).str(),
            LoadStatus::Malformed},
        FileCase{"RootIsAnArray", "<plist><array/></plist>", LoadStatus::NotADictionary},
        FileCase{"NotXml", "just some text", LoadStatus::Malformed},
        FileCase{"Empty", "", LoadStatus::Malformed}),
    [](const auto& info) { return std::string(info.param.name); });

// The playlist is listed although its item names a song that is not there; reading playlists does
// not depend on finding the songs.
TEST(Loader, WithoutTracksPlaylistsAreStillListed) {
    const auto content =
        readLibrary(LibraryXml()
                        .withoutTracks()
                        .addPlaylist(kv("Name", str("L")) + kv("Playlist Items", items({1})))
                        .str());
    EXPECT_TRUE(content.fullArray.empty());
    EXPECT_EQ(content.playLists.size(), 1u);
}

TEST(Loader, WithoutPlaylistsSongsAreStillRead) {
    const auto content = readLibrary(LibraryXml().withoutPlaylists().addTrack(track(1, "a")).str());
    EXPECT_EQ(content.fullArray.size(), 1u);
    EXPECT_TRUE(content.playLists.empty());
}

// Unlike a root of the wrong type, this is no failure: the file counts as loaded, and the two
// values are passed over.
TEST(Loader, TracksAndPlaylistsOfTheWrongTypeGiveNothing) {
    const auto content =
        readLibrary(LibraryXml()
                        .withoutTracks()
                        .withoutPlaylists()
                        .addRoot(kv("Tracks", "<array/>") + kv("Playlists", "<dict/>"))
                        .str());
    EXPECT_EQ(content.status, LoadStatus::Loaded);
    EXPECT_TRUE(content.fullArray.empty());
    EXPECT_TRUE(content.playLists.empty());
}

// Gives each test a fresh directory of its own, so tests running at the same time do not write to
// the same file.
class LoaderFile : public testing::Test {
protected:
    void SetUp() override {
        // This has to be a writable array, because mkdtemp puts the real name in place of the X
        // characters.
        char dir[] = "/tmp/quavera-loader-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    // The file goes first, since rmdir removes only an empty directory. A test that wrote no file
    // does no harm here, as the result of remove is not looked at.
    void TearDown() override {
        std::remove(path().c_str());
        rmdir(dir_.c_str());
    }
    std::string path() const { return dir_ + "/iTunes Music Library.xml"; }
    // The stream is a temporary that is destroyed at the end of the statement, so the bytes are
    // flushed and the file is closed before a test loads it.
    void write(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }

    std::string dir_;
};

// A load replaces the lists instead of adding to them; otherwise both would hold two entries after
// the second call.
TEST_F(LoaderFile, LoadingTheSameFileTwiceKeepsOneCopy) {
    write(good);
    Library library;
    EXPECT_EQ(library.loadLibrary(path()), LoadStatus::Loaded);
    EXPECT_EQ(library.loadLibrary(path()), LoadStatus::Loaded);
    EXPECT_EQ(library.fullArray().size(), 1u);
    EXPECT_EQ(library.playLists().size(), 1u);
}

TEST_F(LoaderFile, MissingFileGivesAnEmptyLibrary) {
    write(good);
    Library library;
    // This load fills the library, so the empty lists below show that a failed load clears what
    // was there before.
    library.loadLibrary(path());
    EXPECT_EQ(library.loadLibrary(dir_ + "/none.xml"), LoadStatus::Unreadable);
    EXPECT_TRUE(library.fullArray().empty());
    EXPECT_TRUE(library.playLists().empty());
    // A path that exists but is a directory is also reported as unreadable.
    EXPECT_EQ(library.loadLibrary(dir_), LoadStatus::Unreadable);
}

TEST_F(LoaderFile, TildeIsTheHomeDirectory) {
    write(good);
    const char* home = std::getenv("HOME");
    // The value is copied into a string because setenv may make the pointer from getenv invalid.
    const std::string saved = home ? home : "";
    setenv("HOME", dir_.c_str(), 1);
    Library library;
    // A failed EXPECT lets the test go on, so HOME is put back below for the tests that follow.
    // ASSERT would return before that.
    EXPECT_EQ(library.loadLibrary("~/iTunes Music Library.xml"), LoadStatus::Loaded);
    setenv("HOME", saved.c_str(), 1);
    // Only a tilde at the start is expanded; one further inside the path is an ordinary character.
    EXPECT_EQ(expandTilde("/a/~b"), "/a/~b");
}

// A reload makes new song records, even for the same file, but the shown list keeps the ones it
// had until something is shown again. The comparison is by record and not by content, which is the
// same in both.
TEST_F(LoaderFile, ReloadLeavesTheShownListsRecordsAlone) {
    write(good);
    Library library;
    library.loadLibrary(path());
    library.search("");
    const SongRef shown = library.records().at(0);
    library.loadLibrary(path());
    EXPECT_EQ(library.records().at(0), shown);
    EXPECT_NE(library.fullArray().at(0), shown);
}

} // namespace

namespace {

// Joins the names in list order, so two lists with the same songs in another order give different
// texts.
std::string nameOrder(const SongList& songs) {
    std::string names;
    for (const SongRef& song : songs)
        names += song->properties().name + ' ';
    return names;
}

// One choice of source row, with or without a stored sort. Without one, the library is shown by
// name and a playlist in its own order.
struct ViewCase {
    const char* name;
    int sourceRow;
    std::optional<SortDescriptor> sort;
};

class FirstView : public testing::TestWithParam<ViewCase> {};

// The view made on the loading thread is the shown list that the same steps make on the
// interface thread, and taking it over shows that list.
TEST_P(FirstView, IsWhatShowingAndSortingTheLoadedListsGives) {
    // The songs are chosen so that the orders differ: b c a in the file, a b c by name, and c a b
    // by artist. A view that ignored its sort could not pass by chance.
    const std::string xml =
        LibraryXml()
            .addTrack(track(1, "b", "Zed"))
            .addTrack(track(2, "c", "Amy"))
            .addTrack(track(3, "a", "Bo"))
            .addPlaylist(masterPlaylist("Library", {1, 2, 3}))
            .addPlaylist(kv("Name", str("Mix")) + kv("Playlist Items", items({3, 1})))
            .str();
    LoadRequest request;
    // Takes the place of reading a file: both arguments are ignored and the text above is parsed.
    // It holds xml by reference, so xml has to outlive the request.
    request.read = [&](const std::string&, std::string&) { return readLibrary(xml); };
    // The row is asked for through a function that is given the loaded playlists, since the lists
    // do not exist yet when the request is made.
    request.view = ViewRequest{[&](const std::vector<PlayList>&) { return GetParam().sourceRow; },
                               GetParam().sort};
    PreparedLibrary prepared = prepareLibrary(request);
    // Stops the test here if no view was made, because the next line reads it without asking.
    ASSERT_TRUE(prepared.view);
    // The view is taken out before prepared is moved into the library below, as it could not be
    // read from there afterwards.
    ShownView view = std::move(*prepared.view);

    // The reference for comparison: load, show, then sort, each as a separate call. The sort comes
    // last because it applies to the list that is shown.
    Library stepByStep;
    stepByStep.loadLibraryFromData(xml);
    stepByStep.showList(GetParam().sourceRow);
    if (GetParam().sort)
        stepByStep.sortWithDescriptor(*GetParam().sort);

    Library taking;
    // The library takes the songs first and the view second, so the view's records are already its
    // own when they are shown.
    taking.takePrepared(std::move(prepared));
    taking.showView(std::move(view));
    EXPECT_EQ(nameOrder(taking.records()), nameOrder(stepByStep.records()));
    // Two empty lists would also be equal, so this makes sure the comparison above had songs to
    // compare.
    EXPECT_FALSE(taking.records().empty());
    EXPECT_EQ(taking.shownSource(), stepByStep.shownSource());
    EXPECT_EQ(taking.shownInOwnOrder(), stepByStep.shownInOwnOrder());
    EXPECT_EQ(taking.currentSort(), stepByStep.currentSort());
    // The songs shown are the library's own records, not copies.
    for (const SongRef& song : taking.records())
        EXPECT_NE(std::find(taking.fullArray().begin(), taking.fullArray().end(), song),
                  taking.fullArray().end());
}

// Row 0 is the library and row 1 is Mix. Each is shown once without and once with a stored sort,
// which also covers whether the list counts as being in its own order.
INSTANTIATE_TEST_SUITE_P(
    Loader, FirstView,
    testing::Values(ViewCase{"LibraryByName", 0, std::nullopt},
                    ViewCase{"LibraryInTheStoredSort", 0, SortDescriptor{"artist", false}},
                    ViewCase{"PlaylistInItsOwnOrder", 1, std::nullopt},
                    ViewCase{"PlaylistInTheStoredSort", 1, SortDescriptor{"name", true}}),
    [](const testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

} // namespace
