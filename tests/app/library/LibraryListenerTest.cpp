// Every edit a user can make reaches the library's listener from the operation that makes it,
// once, with the state it left: the path the store relies on to keep everything.

#include "app/library/LibraryListener.h"

#include "app/library/Library.h"
#include "tests/support/LibraryXml.h"
#include "tests/support/TrackItemList.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace quavera;
using namespace quavera::test;

// Each item brings its own leading space, so an empty list gives an empty text and the line ends
// at the colon, as in "added untitled playlist:".
std::string itemsText(const PlayList& list) {
    std::string text;
    for (const TrackItem& item : list.properties().entries) {
        text += " " + std::to_string(item.intValue());
    }
    return text;
}

// Writes down what it is told, as one line per call.
class ToldChanges : public LibraryListener {
public:
    // Name and value are read from the song at the time of the call, so the line shows the state
    // after the edit. That is why renaming b is expected as "edited Giant Steps name Giant Steps",
    // with no trace of the old name.
    void songValueEdited(const SongObj& song, std::string_view key) override {
        lines.push_back("edited " + song.properties().name + " " + std::string(key) + " " +
                        textOf(song.properties().value(key)));
    }
    // One line for the whole batch, so a library that told of the songs one at a time would give
    // several lines and fail.
    void songsAdded(const SongList& songs) override {
        std::string names;
        for (const SongRef& song : songs)
            names += " " + song->properties().name;
        lines.push_back("joined" + names);
    }
    void songRemoved(const SongObj& song) override {
        lines.push_back("removed " + song.properties().name);
    }
    void playlistAdded(const PlayList& list, const SongList&) override {
        lines.push_back("added " + list.properties().pname + ":" + itemsText(list));
    }
    void playlistRenamed(const PlayList& list) override {
        lines.push_back("renamed " + list.properties().pname);
    }
    // Writes the number of criteria bytes, enough to tell new rules from old ones. The list must
    // have criteria, as they are read without asking.
    void playlistRulesChanged(const PlayList& list) override {
        lines.push_back("rules " + list.properties().pname + ":" +
                        std::to_string(list.properties().smartCriteria->size()));
    }
    void playlistItemsChanged(const PlayList& list, const SongList&) override {
        lines.push_back("items " + list.properties().pname + ":" + itemsText(list));
    }
    void playlistDeleted(const PlayList& list) override {
        lines.push_back("deleted " + list.properties().pname);
    }
    std::vector<std::string> lines;
};

// One edit and the exact lines it should cause, in order; an empty list means the listener must
// hear nothing.
struct Edit {
    const char* name;
    std::function<void(Library&)> make;
    std::vector<std::string> told;
};

// Songs 1..4 named a..d, shown by name from the library's own list; "Road" names 1 2 3.
class LibraryListening : public testing::TestWithParam<Edit> {
protected:
    // The listener is set last, so neither the load nor showing a list can add lines to those of
    // the edit. Row 0 is the library's own list and row 1 is Road.
    void SetUp() override {
        LibraryXml xml;
        for (int id = 1; id <= 4; ++id) {
            xml.addTrack(track(id, std::string(1, static_cast<char>('a' + id - 1))));
        }
        xml.addPlaylist(kv("Master", "<true/>") + playlist("Library", {1, 2, 3, 4}));
        xml.addPlaylist(playlist("Road", {1, 2, 3}));
        ASSERT_EQ(library.loadLibraryFromData(xml.str()), LoadStatus::Loaded);
        library.showList(0);
        library.setListener(&told);
    }
    Library library;
    ToldChanges told;
};

// The whole list of lines is compared, so a call that is missing, repeated, extra or out of order
// fails the test.
TEST_P(LibraryListening, EachEditIsToldOnceAsItLeftTheLibrary) {
    GetParam().make(library);
    EXPECT_EQ(told.lines, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, LibraryListening,
    testing::Values(
        Edit{"CellEdit",
             [](Library& l) { l.setSongValue(std::string("Giant Steps"), "name", 1); },
             {"edited Giant Steps name Giant Steps"}},
        Edit{"Rating",
             [](Library& l) {
                 // Rows 0 and 2 are songs a and c. Four stars are stored as 80, at 20 for each
                 // star.
                 l.setRating({0, 2}, 4);
             },
             {"edited a rating 80", "edited c rating 80"}},
        Edit{"NewPlaylist", [](Library& l) { l.addList(); }, {"added untitled playlist:"}},
        Edit{"NewPlaylistFromSongs",
             [](Library& l) {
                 // The items keep the order in which the songs were given, not their order in the
                 // library.
                 l.newPlaylistFromSongs(ids({4, 2}), "Mix");
             },
             {"added Mix: 4 2"}},
        Edit{"Rename", [](Library& l) { l.renamePlaylist(1, "Trip"); }, {"renamed Trip"}},
        Edit{"RenameInItsCell",
             [](Library& l) { l.setPlayListValue(std::string("Trip"), "pname", 1); },
             {"renamed Trip"}},
        Edit{"AddToPlaylist",
             [](Library& l) { l.addToPlaylist(1, ids({4})); },
             {"items Road: 1 2 3 4"}},
        Edit{"Reorder",
             [](Library& l) {
                 // Moving works on the shown playlist, so Road has to be shown first. Its row 2,
                 // song 3, goes before row 0, which turns 1 2 3 into 3 1 2.
                 l.showList(1);
                 l.movePlaylistItems({2}, 0);
             },
             {"items Road: 3 1 2"}},
        Edit{"RemoveFromPlaylist",
             [](Library& l) {
                 // Row 0 of Road is song 1, so 2 and 3 remain. The song itself stays in the
                 // library, and no "removed" line is expected.
                 l.showList(1);
                 l.removeFromShownPlaylist({0});
             },
             {"items Road: 2 3"}},
        Edit{"RemoveFromLibrary",
             [](Library& l) {
                 // The rows are turned into songs before anything is removed, so taking out a
                 // cannot shift the row meant for d. Road also names song 1, yet only the removed
                 // songs are told.
                 l.removeSongs(l.songsAt({0, 3}));
             },
             {"removed a", "removed d"}},
        Edit{"SongsAdded",
             [](Library& l) {
                 SongList added;
                 for (const char* name : {"e", "f"}) {
                     added.push_back(std::make_shared<SongObj>());
                     added.back()->properties().name = name;
                 }
                 // Both songs arrive in one call and make one line. The empty list that follows
                 // must not make a second one.
                 l.addSongs(added);
                 l.addSongs({});
             },
             {"joined e f"}},
        Edit{"FilesReadAgain",
             [](Library& l) { l.songsReread(l.songsAt({1})); },
             {"edited b name b", "edited b artist Artist", "edited b album Unknown Album",
              "edited b size 0", "edited b time 0"}},
        Edit{"NewSmartPlaylist",
             [](Library& l) {
                 // The line ends at the colon because the new playlist is told with no items.
                 l.addSmartPlaylist("Best", {1}, {2, 3});
             },
             {"added Best:"}},
        Edit{"SmartRules",
             [](Library& l) {
                 // The row returned by addSmartPlaylist is where the rules are changed. The 3 in
                 // the expected line is the size of the new criteria, against 1 before.
                 l.setSmartRules(l.addSmartPlaylist("Best", {1}, {2}), {1}, {2, 3, 4});
             },
             {"added Best:", "rules Best:3"}},
        Edit{"DeletePlaylist", [](Library& l) { l.deletePlaylist(1); }, {"deleted Road"}},
        Edit{"RefusedEditsTellNothing",
             [](Library& l) {
                 // Row 0 is the library's own list, which can't be renamed, deleted or added to.
                 // It is also the shown list, so removing from the shown playlist is refused as
                 // well. Row 9 is past the four songs, and row 1, Road, is not a smart playlist
                 // and has no rules to set.
                 l.renamePlaylist(0, "Mine");
                 l.deletePlaylist(0);
                 l.addToPlaylist(0, ids({1}));
                 l.removeFromShownPlaylist({0});
                 l.setSongValue(std::string("x"), "name", 9);
                 l.setSmartRules(1, {1}, {2});
             },
             {}}),
    [](const testing::TestParamInfo<Edit>& info) { return info.param.name; });

// Here the listener is set before the load, so the load itself is watched too. Searching and
// sorting change only what is shown, which is nothing a store would have to keep.
TEST(LibraryListener, ALoadAndWhatIsShownTellNothing) {
    ToldChanges told;
    Library library;
    library.setListener(&told);
    LibraryXml xml;
    xml.addTrack(track(1, "a"));
    xml.addPlaylist(kv("Master", "<true/>") + playlist("Library", {1}));
    ASSERT_EQ(library.loadLibraryFromData(xml.str()), LoadStatus::Loaded);
    library.showList(0);
    library.search("a");
    library.sortWithDescriptor({"name", false});
    EXPECT_TRUE(told.lines.empty());
}

} // namespace
