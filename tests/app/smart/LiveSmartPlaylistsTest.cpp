// Smart playlists kept current in a running library: a rating, a removal or time passing moves
// songs in and out, and the shown list follows; every edit still reaches the next listener.
#include "app/smart/LiveSmartPlaylists.h"

#include "SmartFixtures.h"
#include "app/library/Library.h"
#include "app/library/LibraryExport.h"
#include "app/smart/SmartBlobs.h"
#include "app/smart/SmartEvaluator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace quavera;
using namespace quavera::smart;
using namespace quavera::smart::test;
using Ids = std::vector<std::int64_t>;

// Refreshes take the time as an argument, so the tests pass this fixed second instead of reading
// the clock, and rules that count back from now select the same songs on every run.
constexpr std::int64_t now = 1717243200;

// Stands behind the live playlists in the listener chain and notes each call in order. Comparing
// the whole of told shows both that an edit was passed on once and that nothing else came with it.
class NextListener : public LibraryListener {
public:
    void songValueEdited(const SongObj&, std::string_view key) override {
        told.push_back("edited " + std::string(key));
    }
    void songsAdded(const SongList&) override { told.push_back("joined"); }
    void songRemoved(const SongObj&) override { told.push_back("removed"); }
    void playlistAdded(const PlayList&, const SongList&) override { told.push_back("added"); }
    void playlistRenamed(const PlayList&) override { told.push_back("renamed"); }
    void playlistRulesChanged(const PlayList&) override { told.push_back("rules"); }
    void playlistItemsChanged(const PlayList&, const SongList&) override {
        told.push_back("items");
    }
    void playlistDeleted(const PlayList&) override { told.push_back("deleted"); }
    std::vector<std::string> told;
};

// Leaves the info part at its defaults; callers change liveUpdating or the limit afterwards where
// they need to.
SmartRules rulesOf(RuleList list) {
    SmartRules rules;
    rules.criteria = std::move(list);
    return rules;
}

// Reads records(), the list on show, not the whole library. Sorting makes the comparison
// independent of the display order.
Ids shownIds(const Library& library) {
    Ids ids;
    for (const SongRef& song : library.records()) {
        ids.push_back(song->properties().trackID.intValue());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A small library whose playlists cover the cases a refresh must tell apart: rules on a rating,
// live updating off, rules on time, rules naming other playlists, and rules that are not
// understood. A refresh happens only when a test calls it.
class LiveSmart : public testing::Test {
protected:
    void SetUp() override {
        songs_ = generateSongs(30, 8, now);
        for (GenSong& s : songs_) {
            // Songs 100 and 101 alone get the full rating, so "Top" starts as exactly those two
            // and any later member comes from a test's edit.
            s.rating = s.id == 100 || s.id == 101 ? 100 : 40;
        }
        const SmartRules top = rulesOf(listOf({numberRule(field::rating, action::is, {100})}));
        SmartRules frozen = top;
        // The rules are those of "Top", so any difference between the two lists comes from this
        // flag alone.
        frozen.info.liveUpdating = false;
        // Minus two weeks from now: a song qualifies if it was last played within 14 days of the
        // time given to the refresh.
        const SmartRules recent = rulesOf(listOf(
            {numberRule(field::lastPlayed, action::inTheLast, {Operand::now, -2, units::week})}));
        // Snapshots as the file last had them: not what the rules select now.
        const std::vector<GenPlaylist> lists{
            smartPlaylist("Top", 1, top, {105}),
            smartPlaylist("Frozen", 2, frozen, {105}),
            smartPlaylist("Recent", 3, recent, {}),
            smartPlaylist("Top or Frozen", 5,
                          rulesOf(listOf({numberRule(field::playlist, action::is, {1}),
                                          numberRule(field::playlist, action::is, {2})},
                                         Conjunction::Any)),
                          {}),
            smartPlaylist("Not understood", 4,
                          rulesOf(listOf({numberRule(0x85, action::bitAnd, {1})})), {106}),
        };
        // Loading comes before the listeners are attached, so it cannot add to told or stale_, and
        // both start empty for the test.
        ASSERT_EQ(library_.loadLibraryFromData(libraryXml(songs_, lists)), LoadStatus::Loaded);
        live_.setNext(&next_);
        library_.setListener(&live_);
    }
    // Gives the position in playLists(), which is also what showList() takes. An absent name gives
    // -1, and items() indexes with the result unchecked, so pass only names that were loaded.
    int row(std::string_view name) const {
        const auto& lists = library_.playLists();
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (lists[i].properties().pname == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    Ids items(std::string_view name) const {
        Ids ids;
        for (const TrackItem& item : library_.playLists()[row(name)].properties().entries) {
            ids.push_back(item.intValue());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::vector<GenSong> songs_;
    Library library_;
    NextListener next_;
    int stale_ = 0;
    // The callback counts how often the live playlists report being out of date. It is declared
    // after stale_ and next_, so both exist before it can use them.
    LiveSmartPlaylists live_{[this] { ++stale_; }};
};

TEST_F(LiveSmart, ARefreshReplacesSnapshotsWithWhatTheRulesSelect) {
    // True because lists changed: "Top" held 105 from its snapshot and now holds 100 and 101.
    EXPECT_TRUE(live_.refresh(library_, now));
    EXPECT_EQ(items("Top"), (Ids{100, 101}));
    // Not live, or not understood: left as the file has them.
    EXPECT_EQ(items("Frozen"), (Ids{105}));
    EXPECT_EQ(items("Not understood"), (Ids{106}));
    // Takes a playlist's persistent ID, not its row: 1 is "Top" and 4 is "Not understood".
    EXPECT_TRUE(live_.understood(1));
    EXPECT_FALSE(live_.understood(4));
    EXPECT_FALSE(live_.refresh(library_, now)); // nothing moved since
    EXPECT_TRUE(live_.followsTime());           // "Recent" counts back from now
}

TEST_F(LiveSmart, ARatingGivenMovesTheSongInAndTheShownListFollows) {
    // Replaces the snapshots first, so that what the second refresh changes is due to the rating
    // alone.
    live_.refresh(library_, now);
    library_.showList(row("Top"));
    library_.sortWithDescriptor({"name", true});
    EXPECT_EQ(shownIds(library_), (Ids{100, 101}));

    // setRating() takes rows of the shown list, so the list and its sort order must be set first
    // for row 7 to be song 107.
    library_.showList(0);
    library_.sortWithDescriptor({"Track ID", true});
    // Five stars are stored as 100, the value "Top" asks for; the song had 40.
    library_.setRating({7}, 5); // the song with Track ID 107
    EXPECT_EQ(stale_, 1);
    EXPECT_EQ(next_.told, (std::vector<std::string>{"edited rating"}));
    // "Top" goes back on show before the refresh, so the check below proves that a refresh updates
    // a list already open, not just one opened afterwards.
    library_.showList(row("Top"));
    library_.sortWithDescriptor({"name", true});
    EXPECT_TRUE(live_.refresh(library_, now));
    EXPECT_EQ(shownIds(library_), (Ids{100, 101, 107}));
    // A playlist that names it follows too; the frozen one it names stays as it was.
    EXPECT_EQ(items("Top or Frozen"), (Ids{100, 101, 105, 107}));
}

TEST_F(LiveSmart, ARemovedSongLeaves) {
    live_.refresh(library_, now);
    // The first song is 100, one of the two in "Top", so only 101 should remain.
    library_.removeSongs({library_.fullArray()[0]});
    EXPECT_EQ(stale_, 1);
    EXPECT_EQ(next_.told, (std::vector<std::string>{"removed"}));
    live_.refresh(library_, now);
    EXPECT_EQ(items("Top"), (Ids{101}));
}

TEST_F(LiveSmart, AnAddedSongThatFitsJoins) {
    // Added from a folder or found by a rescan of a watched one: no edit, but the same rules.
    live_.refresh(library_, now);
    // No Track ID is set here. It is read back after addSongs() for the comparison.
    auto added = std::make_shared<SongObj>();
    added->properties().name = "Found";
    added->properties().rating = Number(100);
    library_.addSongs({added});
    EXPECT_EQ(stale_, 1);
    EXPECT_EQ(next_.told, (std::vector<std::string>{"joined"}));
    EXPECT_TRUE(live_.refresh(library_, now));
    const std::int64_t id = added->properties().trackID.intValue();
    EXPECT_EQ(items("Top"), (Ids{100, 101, id}));
}

TEST_F(LiveSmart, TimePassingMovesSongsOut) {
    live_.refresh(library_, now);
    const Ids before = items("Recent");
    ASSERT_FALSE(before.empty());
    // Fifteen days on, a song played at the starting time is one day past the 14-day window.
    const std::int64_t later = now + 15 * 86400;
    // Only the clock has moved and no edit was reported, so the test itself says that everything
    // may have changed.
    live_.allChanged();
    live_.refresh(library_, later);
    // Worked out from the generated songs, independently of the evaluator. A song exactly 14 days
    // old still counts.
    Ids expected = idsWhere(songs_, [later](const GenSong& s) {
        return s.lastPlayed && *s.lastPlayed >= later - 14 * 86400;
    });
    EXPECT_EQ(items("Recent"), expected);
    // Makes sure at least one song left; otherwise the test could pass without any movement.
    EXPECT_LT(expected.size(), before.size());
}

// The library as shown, exported: each smart playlist keeps its rules, and its current songs
// are its snapshot, the very songs its rules select when read back.
TEST_F(LiveSmart, AnExportKeepsTheRulesWithTheCurrentSongsAsTheSnapshot) {
    library_.showList(0);
    library_.sortWithDescriptor({"Track ID", true});
    library_.setRating({7}, 5);
    // The export writes the entries the playlists hold, so they must be brought up to date first
    // or 107 would be absent from the snapshot.
    live_.refresh(library_, now);
    const std::string path = testing::TempDir() + "smart-export.xml";
    // An empty string means the export succeeded; otherwise the text shows in the failure.
    ASSERT_EQ(exportLibrary({library_.fullArray(), library_.playLists(), std::nullopt}, path), "");
    const LibraryContent back = readLibraryFile(path);
    ASSERT_EQ(back.status, LoadStatus::Loaded);
    // What the rules ask of the songs comes back too: checked, compilation, media kind.
    ASSERT_EQ(back.fullArray.size(), library_.fullArray().size());
    for (std::size_t i = 0; i < back.fullArray.size(); ++i) {
        EXPECT_EQ(back.fullArray[i]->properties().traits,
                  library_.fullArray()[i]->properties().traits);
    }
    SmartEvaluator evaluator(back.fullArray, back.playLists, now);
    // Named by others as what it holds, as in the running library.
    evaluator.keepAsHeld([&](std::size_t i) {
        // True for a smart playlist with live updating off. "Top or Frozen" thus takes the 105
        // that "Frozen" holds; by its rules "Frozen" would give 100, 101 and 107, and 105 would be
        // missing from the comparison.
        const auto& info = back.playLists[i].properties().smartInfo;
        return info && !readSmartInfo(*info)->liveUpdating;
    });
    for (std::size_t i = 0; i < back.playLists.size(); ++i) {
        const PlayListProperties& p = back.playLists[i].properties();
        if (!p.smart) {
            continue;
        }
        SCOPED_TRACE(p.pname);
        // Matched by name, so the order of playlists in the exported file does not matter.
        const PlayListProperties& before = library_.playLists()[row(p.pname)].properties();
        EXPECT_EQ(readSmartRules(*p.smartInfo, *p.smartCriteria),
                  readSmartRules(*before.smartInfo, *before.smartCriteria));
        // Unlike items(), this compares the entries in their stored order.
        EXPECT_EQ(p.entries, before.entries);
        if (live_.understood(p.persistentID)) {
            TrackItems selected;
            for (std::size_t song : evaluator.outcome(i).songs) {
                // The outcome lists positions in fullArray, which become Track IDs here to be
                // comparable with the entries.
                selected.push_back({back.fullArray[song]->properties().trackID});
            }
            EXPECT_EQ(selected, p.entries);
        }
    }
    EXPECT_EQ(items("Top"), (Ids{100, 101, 107}));
    std::remove(path.c_str());
}

// Refreshed after each few edits, the playlists hold what an evaluation from nothing gives:
// rules on the edited fields, limits drawn again, "Playlist is" and folders followed, songs the
// edits did not touch left alone.
TEST(LiveSmartEdits, AfterEveryEditTheSongsAreWhatAFullEvaluationSelects) {
    const std::vector<GenSong> songs = generateSongs(60, 26, now);
    // Adds a limit to the given rules: by says which songs are preferred and count is the limit's
    // value. An edit to one song can then push out another that was not edited.
    const auto limited = [](RuleList list, std::uint32_t by, std::uint32_t count) {
        SmartRules rules = rulesOf(std::move(list));
        rules.info.limitEnabled = true;
        rules.info.selectedBy = by;
        rules.info.limitValue = count;
        return rules;
    };
    SmartRules checkedOnly =
        rulesOf(listOf({textRule(field::name, action::contains | action::stringFlag, u"1")}));
    // A condition outside the criteria: a song needs a "1" in its name and must also be checked.
    // Renaming moves songs across the first part, as "Song 12" fits and "Song 20" does not.
    checkedOnly.info.matchOnlyChecked = true;
    GenPlaylist folder;
    folder.name = "Folder";
    folder.persistentID = 6;
    folder.folder = true;
    GenPlaylist jazz = smartPlaylist(
        "Jazz", 7,
        rulesOf(listOf({textRule(field::genre, action::is | action::stringFlag, u"Jazz")})), {});
    // Matches the folder's persistent ID. A genre edit can therefore travel from "Jazz" through
    // the folder to "Folder or Loved", which names the folder.
    jazz.parent = 6;
    const std::vector<GenPlaylist> lists{
        smartPlaylist("Top", 1, rulesOf(listOf({numberRule(field::rating, action::is, {100})})),
                      {}),
        smartPlaylist("Loved or Played", 2,
                      rulesOf(listOf({numberRule(field::rating, action::greaterThan, {60}),
                                      numberRule(field::plays, action::greaterThan, {80})},
                                     Conjunction::Any)),
                      {}),
        smartPlaylist("Most Played Rated", 3,
                      limited(listOf({numberRule(field::rating, action::greaterThan, {20})}),
                              selectedBy::mostOftenPlayed, 5),
                      {}),
        smartPlaylist("Random Rated", 4,
                      limited(listOf({numberRule(field::rating, action::greaterThan, {0})}),
                              selectedBy::random, 4),
                      {}),
        smartPlaylist(
            "Rock Not Top", 5,
            rulesOf(listOf({textRule(field::genre, action::is | action::stringFlag, u"Rock"),
                            numberRule(field::playlist, action::is | action::negatedFlag, {1})})),
            {}),
        folder,
        jazz,
        smartPlaylist("Folder or Loved", 8,
                      rulesOf(listOf({numberRule(field::playlist, action::is, {6}),
                                      numberRule(field::playlist, action::is, {2})},
                                     Conjunction::Any)),
                      {}),
        smartPlaylist("Checked Ones", 9, checkedOnly, {}),
        smartPlaylist("Best of Loved", 10,
                      limited(listOf({numberRule(field::playlist, action::is, {2})}),
                              selectedBy::highestRating, 6),
                      {}),
        smartPlaylist("Recent", 11,
                      rulesOf(listOf({numberRule(field::lastPlayed, action::inTheLast,
                                                 {Operand::now, -2, units::week})})),
                      {}),
    };
    Library library;
    ASSERT_EQ(library.loadLibraryFromData(libraryXml(songs, lists)), LoadStatus::Loaded);
    // The callback does nothing because the loop refreshes after each round anyway.
    LiveSmartPlaylists live([] {});
    library.setListener(&live);
    // The playlists were loaded with empty snapshots, so this fills them before the first edit.
    live.refresh(library, now);
    library.showList(0);

    const char* const genres[] = {"Rock", "Jazz", "Classical"};
    // The fixed seed repeats the same edits on every run, so a failing round number can be
    // reproduced.
    std::mt19937 draw(4);
    for (int round = 0; round < 150; ++round) {
        // One to three edits come before each refresh, so it must also handle several changes at
        // once, possibly to the same song.
        for (int edit = 0, edits = 1 + static_cast<int>(draw() % 3); edit < edits; ++edit) {
            const int row = static_cast<int>(draw() % library.records().size());
            const SongRef song = library.records()[static_cast<std::size_t>(row)];
            switch (draw() % 5) {
            case 0:
                // Ratings go from 0 to 100 in steps of 20 and so land on the rules' bounds: 60 is
                // not greater than 60, while 100 enters "Top".
                library.setSongValue(Number(static_cast<std::int64_t>(20 * (draw() % 6))), "rating",
                                     row);
                break;
            case 1:
                library.setSongValue(std::string(genres[draw() % 3]), "Genre", row);
                break;
            case 2:
                // Values from 0 to 119 fall on both sides of the "more than 80 plays" rule.
                library.setSongValue(Number(static_cast<std::int64_t>(draw() % 120)), "Play Count",
                                     row);
                break;
            case 3:
                library.setSongValue("Song " + std::to_string(draw() % 30), "name", row);
                break;
            default: // played, as the player tells it
                // These fields are written straight into the song, past setSongValue(), so the
                // live playlists learn of the play only through songPlayed(). A play a minute ago
                // also puts the song in "Recent".
                song->properties().history.playCount += 1;
                song->properties().history.lastPlayed = now - 60;
                live.songPlayed(*song);
                break;
            }
        }
        live.refresh(library, now);
        // Has seen none of the edits, so it evaluates every rule from nothing. Each pair it
        // returns is a playlist whose songs differ from those the refresh left, and no pairs means
        // agreement. "Random Rated" can agree only if the random draw gives the same songs for the
        // same library and time.
        LiveSmartPlaylists fresh([] {});
        for (const auto& [listRow, items] : fresh.changes(library, now)) {
            // Does not stop the test, so every playlist that differs is reported along with its
            // round.
            ADD_FAILURE()
                << "round " << round << ": "
                << library.playLists()[static_cast<std::size_t>(listRow)].properties().pname
                << " holds " << library.playLists()[listRow].properties().entries.size()
                << " songs, a full evaluation " << items.size();
        }
    }
}

} // namespace
