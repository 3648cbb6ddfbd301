// Every kind of change the store keeps is there again after the store is closed and reopened,
// and the library file itself is never changed.

#include "app/store/ApplyChanges.h"
#include "app/store/StoreWriter.h"
#include "app/store/StoredLibrary.h"
#include "tests/app/store/StoreTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace quavera::store {
namespace {

using test::alphaID;
using test::betaID;
using test::calmID;
using test::gammaID;
using test::playlistNamed;
using test::roadID;
using test::songNamed;
using test::trackIDsOf;

// Differs from the playlist IDs of the sample library, so a playlist made under it can't be taken
// for one from the file.
constexpr std::uint64_t madeID = 0xC0FFEE;

// One kind of change and the proof that it was kept. The change gets the library as shown because
// the store's key for it, and the ID derived for Delta, are known only after reading it.
struct ChangeCase {
    std::string name;
    // Posts the change; the library is the one shown before it.
    std::function<void(StoreWriter&, const ShownLibrary&)> change;
    // Runs on the library as read through the reopened store, so what it sees came from the disk.
    std::function<void(const LibraryContent&)> check;
};

// Posts without a callback for the result. A failed write therefore shows only in the writer's
// lastError, which the test reads after flushing.
void post(StoreWriter& writer, std::function<void(LibraryStore&)> write) {
    writer.post(std::move(write));
}

// Used both to write the song and to build the expected one, so the two can't drift apart. The
// Track ID is left out because the song gets it when the library is read. The ID 0xD1 is not one
// of the sample's.
SongProperties importedSong() {
    SongProperties p;
    p.history.persistentID = 0xD1;
    p.name = "Imported";
    p.artist = "Ima";
    p.album = "Disc";
    p.fpath = "/home/u/Music/imported.flac";
    p.size = Number(std::int64_t{123456});
    p.time = Number(std::int64_t{180000});
    p.rating = Number(60);
    p.history.dateAdded = 1'700'000'000;
    return p;
}

// GoogleTest finds this by argument-dependent lookup and names the case in its output; otherwise
// it would print the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// A function-local static is built at the first call, so the list is ready whenever the test
// registration below asks for it, whatever the order of initialisation.
const std::vector<ChangeCase>& changeCases() {
    static const std::vector<ChangeCase> cases = {
        {"Rating",
         [](StoreWriter& w, const ShownLibrary& s) {
             // The key is captured by value, here and in the cases below, because the write runs
             // later on the writer's thread and must not refer to the caller's ShownLibrary.
             post(w, [k = s.libraryKey](LibraryStore& st) {
                 st.setSongValue(k, alphaID, "rating", std::int64_t{80});
             });
         },
         [](const LibraryContent& c) { EXPECT_EQ(songNamed(c, "Alpha")->rating, Number(80)); }},
        {"PlayCountAndLastPlayed",
         [](StoreWriter& w, const ShownLibrary& s) {
             // Both fields go in one post, as finishing a song changes them together. The file has
             // 3 plays and a date in 2021, so neither expected value could come from there.
             post(w, [k = s.libraryKey](LibraryStore& st) {
                 st.setSongValue(k, alphaID, field::playCount, std::int64_t{4});
                 st.setSongValue(k, alphaID, field::lastPlayed, std::int64_t{1'750'000'000});
             });
         },
         [](const LibraryContent& c) {
             EXPECT_EQ(songNamed(c, "Alpha")->history.playCount, 4);
             EXPECT_EQ(songNamed(c, "Alpha")->history.lastPlayed, 1'750'000'000);
         }},
        {"SkipCount",
         [](StoreWriter& w, const ShownLibrary& s) {
             // Beta has no skip count in the file, so the stored value has to fill a field the
             // file leaves out.
             post(w, [k = s.libraryKey](LibraryStore& st) {
                 st.setSongValue(k, betaID, field::skipCount, std::int64_t{2});
             });
         },
         [](const LibraryContent& c) { EXPECT_EQ(songNamed(c, "Beta")->history.skipCount, 2); }},
        {"DateAdded",
         [](StoreWriter& w, const ShownLibrary& s) {
             // Gamma has no date in the file either. Dates are seconds since 1970 in UTC.
             post(w, [k = s.libraryKey](LibraryStore& st) {
                 st.setSongValue(k, gammaID, field::dateAdded, std::int64_t{1'600'000'000});
             });
         },
         [](const LibraryContent& c) {
             EXPECT_EQ(songNamed(c, "Gamma")->history.dateAdded, 1'600'000'000);
         }},
        {"CellEditOfName",
         [](StoreWriter& w, const ShownLibrary& s) {
             post(w, [k = s.libraryKey](LibraryStore& st) {
                 st.setSongValue(k, alphaID, "name", std::string("Alpha (live)"));
             });
         },
         [](const LibraryContent& c) {
             // The new name has to replace the old one on the same song; a lookup by the old name
             // would still succeed if the edit had added a second song.
             ASSERT_NE(songNamed(c, "Alpha (live)"), nullptr);
             EXPECT_EQ(songNamed(c, "Alpha"), nullptr);
         }},
        {"CellEditOfAnotherKey",
         [](StoreWriter& w, const ShownLibrary& s) {
             // The file gives Beta no comment, so this checks a key that the store brings in by
             // itself, read through the general value lookup.
             post(w, [k = s.libraryKey](LibraryStore& st) {
                 st.setSongValue(k, betaID, "comment", std::string("loud"));
             });
         },
         [](const LibraryContent& c) {
             EXPECT_EQ(songNamed(c, "Beta")->value("comment"), PropertyValue(std::string("loud")));
         }},
        {"EditOfSongWithoutPersistentID",
         [](StoreWriter& w, const ShownLibrary& s) {
             // The file has no ID for Delta, so the derived one is taken from the shown library.
             // The edit is found again only because the second read derives the same number.
             const std::uint64_t delta = test::songNamed(s.content, "Delta")->history.persistentID;
             post(w, [k = s.libraryKey, delta](LibraryStore& st) {
                 st.setSongValue(k, delta, "rating", std::int64_t{100});
             });
         },
         [](const LibraryContent& c) { EXPECT_EQ(songNamed(c, "Delta")->rating, Number(100)); }},
        {"SongRemovedFromLibrary",
         [](StoreWriter& w, const ShownLibrary& s) {
             // The song stays in the library file and is left out when the library is read: four
             // songs less Beta make three.
             post(w, [k = s.libraryKey](LibraryStore& st) { st.hideSong(k, betaID); });
         },
         [](const LibraryContent& c) {
             EXPECT_EQ(songNamed(c, "Beta"), nullptr);
             EXPECT_EQ(c.fullArray.size(), 3u);
         }},
        {"ImportedSong",
         [](StoreWriter& w, const ShownLibrary& s) {
             post(w,
                  [k = s.libraryKey](LibraryStore& st) { st.addImportedSong(k, importedSong()); });
         },
         [](const LibraryContent& c) {
             const SongProperties* song = songNamed(c, "Imported");
             ASSERT_NE(song, nullptr);
             SongProperties expected = importedSong();
             // The sample's songs end at 104, so the imported one gets 105.
             expected.trackID = Number(std::int64_t{105}); // after the file's last Track ID
             EXPECT_EQ(*song, expected);
             EXPECT_EQ(song->history, expected.history);
         }},
        {"PlaylistMadeInQuavera",
         [](StoreWriter& w, const ShownLibrary& s) {
             // The order matters: the playlist has to exist before it can be renamed or filled.
             // The check expects the last name, not the one it was made with.
             post(w, [k = s.libraryKey](LibraryStore& st) {
                 st.addPlaylist(k, madeID, "untitled playlist");
                 st.renamePlaylist(k, madeID, "Linux Mix");
                 st.setPlaylistItems(k, madeID, {gammaID, alphaID});
             });
         },
         [](const LibraryContent& c) {
             // Three playlists come from the file and the new one is placed after them, which is
             // why the check takes the last.
             ASSERT_EQ(c.playLists.size(), 4u);
             const PlayListProperties& made = c.playLists.back().properties();
             EXPECT_EQ(made.pname, "Linux Mix");
             EXPECT_EQ(made.persistentID, madeID);
             EXPECT_EQ(made.img.name, "playlist");
             // Items are stored as persistent IDs and shown as Track IDs: Gamma and Alpha become
             // 103 and 101, in the order the user gave.
             EXPECT_EQ(trackIDsOf(made), (std::vector<std::int64_t>{103, 101}));
         }},
        {"PlaylistMadeInQuaveraDeleted",
         [](StoreWriter& w, const ShownLibrary& s) {
             // Made and deleted in one go, the playlist must leave no trace: the count is back at
             // the file's three.
             post(w, [k = s.libraryKey](LibraryStore& st) {
                 st.addPlaylist(k, madeID, "Gone soon");
                 st.deletePlaylist(k, madeID);
             });
         },
         [](const LibraryContent& c) {
             EXPECT_EQ(c.playLists.size(), 3u);
             EXPECT_EQ(playlistNamed(c, "Gone soon"), nullptr);
         }},
        {"FilePlaylistRenamed",
         [](StoreWriter& w, const ShownLibrary& s) {
             // Only the name is changed, so the items still have to come from the file.
             post(w,
                  [k = s.libraryKey](LibraryStore& st) { st.renamePlaylist(k, roadID, "Trip"); });
         },
         [](const LibraryContent& c) {
             ASSERT_NE(playlistNamed(c, "Trip"), nullptr);
             EXPECT_EQ(trackIDsOf(*playlistNamed(c, "Trip")),
                       (std::vector<std::int64_t>{101, 102}));
         }},
        {"FilePlaylistItemsAddedAndReordered",
         [](StoreWriter& w, const ShownLibrary& s) {
             // Gamma is new in Road and the other two swap places, so one stored list covers
             // adding and reordering.
             post(w, [k = s.libraryKey](LibraryStore& st) {
                 st.setPlaylistItems(k, roadID, {gammaID, betaID, alphaID});
             });
         },
         [](const LibraryContent& c) {
             EXPECT_EQ(trackIDsOf(*playlistNamed(c, "Road")),
                       (std::vector<std::int64_t>{103, 102, 101}));
         }},
        {"FilePlaylistItemRemoved",
         [](StoreWriter& w, const ShownLibrary& s) {
             // An empty list is a change like any other. If it were read as "nothing stored", the
             // file's item 103 would come back.
             post(w, [k = s.libraryKey](LibraryStore& st) { st.setPlaylistItems(k, calmID, {}); });
         },
         [](const LibraryContent& c) { EXPECT_TRUE(playlistNamed(c, "Calm")->entries.empty()); }},
        {"FilePlaylistDeleted",
         [](StoreWriter& w, const ShownLibrary& s) {
             // The file still lists Calm, so the deletion has to be remembered and applied at
             // every read.
             post(w, [k = s.libraryKey](LibraryStore& st) { st.deletePlaylist(k, calmID); });
         },
         [](const LibraryContent& c) {
             EXPECT_EQ(playlistNamed(c, "Calm"), nullptr);
             EXPECT_EQ(c.playLists.size(), 2u);
         }},
    };
    return cases;
}

class StoreReopen : public ::testing::TestWithParam<ChangeCase> {};

// Runs each case through a full round: read the library, post the change, close everything, open
// the store again and read the library once more. The XML bytes are compared at the end, since the
// user's changes belong in the store alone.
TEST_P(StoreReopen, ChangeSurvivesReopenAndLibraryFileIsUntouched) {
    test::TempDir dir;
    const std::string libraryPath = dir.file("iTunes Music Library.xml");
    test::writeBytes(libraryPath, test::sampleLibrary());
    const std::string fileBytes = test::readBytes(libraryPath);
    const std::string storePath = dir.file("data/quavera/library.sqlite");
    {
        // The scope stands for one run of the program. The writer is declared after the store and
        // so is destroyed first, while the store it refers to still exists.
        OpenOutcome opened = LibraryStore::open(storePath);
        ASSERT_EQ(opened.status, OpenStatus::Created) << opened.message;
        const ShownLibrary before = readLibraryWithChanges(libraryPath, opened.store.get());
        StoreWriter writer(*opened.store);
        GetParam().change(writer, before);
        // Waits for the posted write; without it lastError could be read before the write had run.
        writer.flush();
        ASSERT_EQ(writer.lastError(), "");
    }
    OpenOutcome reopened = LibraryStore::open(storePath);
    // Opened rather than Created shows that the file from the first scope was found and accepted
    // as it was.
    ASSERT_EQ(reopened.status, OpenStatus::Opened) << reopened.message;
    const ShownLibrary after = readLibraryWithChanges(libraryPath, reopened.store.get());
    GetParam().check(after.content);
    EXPECT_EQ(test::readBytes(libraryPath), fileBytes);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, StoreReopen, ::testing::ValuesIn(changeCases()),
                         [](const auto& info) { return info.param.name; });

// Both files hold the same songs with the same persistent IDs, so the library key is all that
// keeps their changes apart.
TEST(StoreLibraries, TwoLibrariesNeverShareChanges) {
    test::TempDir dir;
    const std::string first = dir.file("first.xml");
    const std::string second = dir.file("second.xml");
    test::writeBytes(first, test::sampleLibrary());
    // The same songs under another library persistent ID.
    std::string other = test::sampleLibrary();
    // The replacement is as long as the original, sixteen digits, and changes just the library's
    // ID.
    other.replace(other.find("00000000000000FF"), 16, "00000000000000EE");
    test::writeBytes(second, other);
    OpenOutcome opened = LibraryStore::open(dir.file("store.sqlite"));
    const ShownLibrary shownFirst = readLibraryWithChanges(first, opened.store.get());
    opened.store->setSongValue(shownFirst.libraryKey, alphaID, "rating", std::int64_t{100});

    EXPECT_EQ(songNamed(readLibraryWithChanges(first, opened.store.get()).content, "Alpha")->rating,
              Number(100));
    // 40 is the rating in the file: the 100 stored for the first library must not reach the
    // second.
    EXPECT_EQ(
        songNamed(readLibraryWithChanges(second, opened.store.get()).content, "Alpha")->rating,
        Number(40));
}

// The first action succeeds and the second fails at its last step, which shows both outcomes on
// one store.
TEST(StoreTransactions, SeveralWritesAsOneActionAreKeptWholeOrNotAtAll) {
    test::TempDir dir;
    OpenOutcome opened = LibraryStore::open(dir.file("store.sqlite"));
    LibraryStore& store = *opened.store;
    store.inOneTransaction([](LibraryStore& s) {
        s.hideSong("pid:AB", 1);
        s.hideSong("pid:AB", 2);
    });
    // The second addPlaylist repeats ID 9 and throws. The writes before it, hiding song 3 and
    // adding the playlist, had succeeded and must be undone with it.
    EXPECT_THROW(store.inOneTransaction([](LibraryStore& s) {
        s.hideSong("pid:AB", 3);
        s.addPlaylist("pid:AB", 9, "first");
        s.addPlaylist("pid:AB", 9, "the same playlist again");
    }),
                 SqliteError);
    const StoredChanges changes = store.readChanges("pid:AB");
    // Songs 1 and 2 are from the finished action and stay; the failed one leaves nothing behind.
    EXPECT_EQ(changes.hidden, (std::unordered_set<std::uint64_t>{1, 2}));
    EXPECT_TRUE(changes.playlists.empty());
}

// An ID in the file wins over the path, so a library that has one keeps its changes when the file
// moves. Without one the path is the key, and the same file elsewhere counts as another library.
// The prefixes keep the two kinds of key from being mixed up.
TEST(StoreLibraries, LibraryWithoutPersistentIDIsKnownByItsPath) {
    LibraryContent content;
    EXPECT_EQ(libraryKeyOf(content, "/m/lib.xml"), "path:/m/lib.xml");
    content.libraryPersistentID = "00000000000000FF";
    EXPECT_EQ(libraryKeyOf(content, "/m/lib.xml"), "pid:00000000000000FF");
}

} // namespace
} // namespace quavera::store
