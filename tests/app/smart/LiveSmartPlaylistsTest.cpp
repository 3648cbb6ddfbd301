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

namespace {

using namespace quavera;
using namespace quavera::smart;
using namespace quavera::smart::test;
using Ids = std::vector<std::int64_t>;

constexpr std::int64_t now = 1717243200;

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

SmartRules rulesOf(RuleList list) {
    SmartRules rules;
    rules.criteria = std::move(list);
    return rules;
}

Ids shownIds(const Library& library) {
    Ids ids;
    for (const SongRef& song : library.records()) {
        ids.push_back(song->properties().trackID.intValue());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

class LiveSmart : public testing::Test {
protected:
    void SetUp() override {
        songs_ = generateSongs(30, 8, now);
        for (GenSong& s : songs_) {
            s.rating = s.id == 100 || s.id == 101 ? 100 : 40;
        }
        const SmartRules top = rulesOf(listOf({numberRule(field::rating, action::is, {100})}));
        SmartRules frozen = top;
        frozen.info.liveUpdating = false;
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
        ASSERT_EQ(library_.loadLibraryFromData(libraryXml(songs_, lists)), LoadStatus::Loaded);
        live_.setNext(&next_);
        library_.setListener(&live_);
    }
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
    LiveSmartPlaylists live_{[this] { ++stale_; }};
};

TEST_F(LiveSmart, ARefreshReplacesSnapshotsWithWhatTheRulesSelect) {
    EXPECT_TRUE(live_.refresh(library_, now));
    EXPECT_EQ(items("Top"), (Ids{100, 101}));
    // Not live, or not understood: left as the file has them.
    EXPECT_EQ(items("Frozen"), (Ids{105}));
    EXPECT_EQ(items("Not understood"), (Ids{106}));
    EXPECT_TRUE(live_.understood(1));
    EXPECT_FALSE(live_.understood(4));
    EXPECT_FALSE(live_.refresh(library_, now)); // nothing moved since
    EXPECT_TRUE(live_.followsTime());           // "Recent" counts back from now
}

TEST_F(LiveSmart, ARatingGivenMovesTheSongInAndTheShownListFollows) {
    live_.refresh(library_, now);
    library_.showList(row("Top"));
    library_.sortWithDescriptor({"name", true});
    EXPECT_EQ(shownIds(library_), (Ids{100, 101}));

    library_.showList(0);
    library_.sortWithDescriptor({"Track ID", true});
    library_.setRating({7}, 5); // the song with Track ID 107
    EXPECT_EQ(stale_, 1);
    EXPECT_EQ(next_.told, (std::vector<std::string>{"edited rating"}));
    library_.showList(row("Top"));
    library_.sortWithDescriptor({"name", true});
    EXPECT_TRUE(live_.refresh(library_, now));
    EXPECT_EQ(shownIds(library_), (Ids{100, 101, 107}));
    // A playlist that names it follows too; the frozen one it names stays as it was.
    EXPECT_EQ(items("Top or Frozen"), (Ids{100, 101, 105, 107}));
}

TEST_F(LiveSmart, ARemovedSongLeaves) {
    live_.refresh(library_, now);
    library_.removeSongs({library_.fullArray()[0]});
    EXPECT_EQ(stale_, 1);
    EXPECT_EQ(next_.told, (std::vector<std::string>{"removed"}));
    live_.refresh(library_, now);
    EXPECT_EQ(items("Top"), (Ids{101}));
}

TEST_F(LiveSmart, AnAddedSongThatFitsJoins) {
    // Added from a folder or found by a rescan of a watched one: no edit, but the same rules.
    live_.refresh(library_, now);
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
    const std::int64_t later = now + 15 * 86400;
    live_.allChanged();
    live_.refresh(library_, later);
    Ids expected = idsWhere(songs_, [later](const GenSong& s) {
        return s.lastPlayed && *s.lastPlayed >= later - 14 * 86400;
    });
    EXPECT_EQ(items("Recent"), expected);
    EXPECT_LT(expected.size(), before.size());
}

// The library as shown, exported: each smart playlist keeps its rules, and its current songs
// are its snapshot, the very songs its rules select when read back.
TEST_F(LiveSmart, AnExportKeepsTheRulesWithTheCurrentSongsAsTheSnapshot) {
    library_.showList(0);
    library_.sortWithDescriptor({"Track ID", true});
    library_.setRating({7}, 5);
    live_.refresh(library_, now);
    const std::string path = testing::TempDir() + "smart-export.xml";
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
        const auto& info = back.playLists[i].properties().smartInfo;
        return info && !readSmartInfo(*info)->liveUpdating;
    });
    for (std::size_t i = 0; i < back.playLists.size(); ++i) {
        const PlayListProperties& p = back.playLists[i].properties();
        if (!p.smart) {
            continue;
        }
        SCOPED_TRACE(p.pname);
        const PlayListProperties& before = library_.playLists()[row(p.pname)].properties();
        EXPECT_EQ(readSmartRules(*p.smartInfo, *p.smartCriteria),
                  readSmartRules(*before.smartInfo, *before.smartCriteria));
        EXPECT_EQ(p.entries, before.entries);
        if (live_.understood(p.persistentID)) {
            TrackItems selected;
            for (std::size_t song : evaluator.outcome(i).songs) {
                selected.push_back({back.fullArray[song]->properties().trackID});
            }
            EXPECT_EQ(selected, p.entries);
        }
    }
    EXPECT_EQ(items("Top"), (Ids{100, 101, 107}));
    std::remove(path.c_str());
}

} // namespace
