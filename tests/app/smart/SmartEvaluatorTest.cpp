// Smart playlists evaluated over generated libraries: each playlist's snapshot is computed
// here from the generated songs, apart from the evaluator, and the evaluator must select
// exactly those songs, as iTunes wrote them.
#include "app/smart/SmartEvaluator.h"

#include "SmartFixtures.h"
#include "app/library/LibraryLoader.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace quavera::smart;
using namespace quavera::smart::test;
using Ids = std::vector<std::int64_t>;

// Passed to both the song generator and the evaluators, so that "in the last" rules give the same
// answer whenever the tests run.
constexpr std::int64_t now = 1717243200; // 2024-06-01T12:00:00Z
constexpr std::int64_t day = 86400;
constexpr std::uint64_t jan2023 = 1672531200 + macEpochOffset; // as a Mac date

// A playlist to write into the library, with the songs it must select worked out from the
// generated songs.
struct Case {
    std::string name;
    SmartRules rules;
    // Track ids. For a limited playlist their order counts too, since it is compared as it stands.
    Ids expected;
};

// Leaves the info at its defaults; limited builds on this for playlists with a limit.
SmartRules rulesOf(RuleList list) {
    SmartRules rules;
    rules.criteria = std::move(list);
    return rules;
}

// The by argument takes a selectedBy value, and reversed turns that order round: recentlyPlayed
// reversed picks the least recently played first.
SmartRules limited(RuleList list, LimitUnit unit, std::uint32_t value, std::uint32_t by,
                   bool reversed = false) {
    SmartRules rules = rulesOf(std::move(list));
    rules.info.limitEnabled = true;
    rules.info.limitUnit = unit;
    rules.info.limitValue = value;
    rules.info.selectedBy = by;
    rules.info.reversed = reversed;
    return rules;
}

// Works byte by byte, which suits the ASCII artist names it is used on. UTF-8 letters beyond ASCII
// span several bytes, so the Cyrillic case compares the exact name instead.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The first songs of those pick keeps, in the order before gives, while the running total of
// measure stays within limit.
Ids firstWhile(std::vector<GenSong> songs, const std::function<bool(const GenSong&)>& pick,
               const std::function<bool(const GenSong&, const GenSong&)>& before,
               const std::function<std::int64_t(const GenSong&)>& measure, std::int64_t limit) {
    // The songs came by value, so erasing and sorting here leave the caller's list alone.
    std::erase_if(songs, [&](const GenSong& s) { return !pick(s); });
    // A stable sort keeps songs that tie in library order. Limited playlists are compared in
    // order, so the evaluator has to break ties the same way.
    std::stable_sort(songs.begin(), songs.end(), before);
    Ids ids;
    std::int64_t total = 0;
    for (const GenSong& s : songs) {
        total += measure(s);
        // A total equal to the limit still fits. The first song that goes over it ends the
        // selection, even if a later one would fit: with a limit of 10 and sizes 6, 5 and 3 only
        // the first is taken.
        if (total > limit) {
            break;
        }
        ids.push_back(s.id);
    }
    return ids;
}

// Builds each playlist twice over: once as rules for the evaluator, once as a plain condition on
// the generated songs. Keep the two sides independent when adding a case, or a mistake in the
// evaluator could be repeated in what is expected of it.
std::vector<Case> cases(const std::vector<GenSong>& songs) {
    using G = const GenSong&;
    const auto where = [&](const std::function<bool(G)>& pick) { return idsWhere(songs, pick); };
    // A rule on one number or date. Leaving out the second operand gives a default one, which is
    // enough for every action but a range.
    const auto one = [](std::uint32_t f, std::uint32_t a, Operand from, Operand to = {}) {
        return listOf({numberRule(f, a, from, to)});
    };
    const auto text = [](std::uint32_t f, std::uint32_t a, std::u16string t) {
        return listOf({textRule(f, a, std::move(t))});
    };
    const auto neg = action::negatedFlag;
    // Counts each song as 1, so the limit passed to firstWhile is a number of songs.
    const auto items = [](G) { return std::int64_t{1}; };
    // The conditions spell out the edge cases. A song never played counts as not played in the
    // last month, a month being 2628000 seconds. A range given as 1999 to 1995 means the same as
    // 1995 to 1999. A song without a kind flag counts as music, and text compares without regard
    // to case, also in Cyrillic.
    std::vector<Case> all{
        {"contains ignores case", rulesOf(text(field::artist, action::contains, u"THE")),
         where([](G s) { return lower(s.artist).find("the") != std::string::npos; })},
        {"Cyrillic is, in another case", rulesOf(text(field::artist, action::is, u"чайковский")),
         where([](G s) { return s.artist == "Чайковский"; })},
        {"Japanese starts with", rulesOf(text(field::artist, action::startsWith, u"坂本")),
         where([](G s) { return s.artist == "坂本龍一"; })},
        {"does not end with", rulesOf(text(field::artist, action::endsWith | neg, u"SIMONE")),
         where([](G s) { return s.artist != "Nina Simone"; })},
        {"rating in a range", rulesOf(one(field::rating, action::inRange, {80}, {100})),
         where([](G s) { return s.rating >= 80; })},
        {"plays greater than", rulesOf(one(field::plays, action::greaterThan, {40})),
         where([](G s) { return s.plays > 40; })},
        {"played in the last 2 weeks",
         rulesOf(one(field::lastPlayed, action::inTheLast, {Operand::now, -2, units::week})),
         where([](G s) { return s.lastPlayed && *s.lastPlayed >= now - 14 * day; })},
        {"not played in the last month",
         rulesOf(one(field::lastPlayed, action::inTheLast | neg, {Operand::now, -1, units::month})),
         where([](G s) { return !s.lastPlayed || *s.lastPlayed < now - 2628000; })},
        {"added before a date", rulesOf(one(field::dateAdded, action::lessThan, {jan2023})),
         where([](G s) { return s.added < 1672531200; })},
        {"year in a range given high to low",
         rulesOf(one(field::year, action::inRange, {1999}, {1995})),
         where([](G s) { return s.year >= 1995 && s.year <= 1999; })},
        {"unchecked", rulesOf(one(field::checked, action::is, {0})),
         where([](G s) { return s.disabled; })},
        {"compilation", rulesOf(one(field::compilation, action::is, {1})),
         where([](G s) { return s.compilation; })},
        {"media kind is podcast", rulesOf(one(field::mediaKind, action::is, {mediaKind::podcast})),
         where([](G s) { return s.kindFlag == "Podcast"; })},
        {"media kind includes music or music video",
         rulesOf(one(field::mediaKind, action::bitAnd, {mediaKind::music | mediaKind::musicVideo})),
         where([](G s) { return s.kindFlag.empty() || s.kindFlag == "Music Video"; })},
        {"media kind does not include podcast",
         rulesOf(one(field::mediaKind, action::bitAnd | neg, {mediaKind::podcast})),
         where([](G s) { return s.kindFlag != "Podcast"; })},
        {"nested groups",
         rulesOf(listOf({textRule(field::genre, action::is, u"rock"),
                         groupRule(listOf({numberRule(field::rating, action::greaterThan, {79}),
                                           numberRule(field::plays, action::lessThan, {10})},
                                          Conjunction::Any))})),
         where([](G s) { return s.genre == "Rock" && (s.rating > 79 || s.plays < 10); })},
        {"any of two groups",
         rulesOf(listOf({groupRule(listOf({textRule(field::genre, action::is, u"Jazz"),
                                           numberRule(field::year, action::lessThan, {1995})})),
                         groupRule(listOf({numberRule(field::compilation, action::is, {1})}))},
                        Conjunction::Any)),
         where([](G s) { return (s.genre == "Jazz" && s.year < 1995) || s.compilation; })},
    };
    // An empty rule list matches every song, so here only the checked flag and the limit decide.
    SmartRules checked = limited(listOf({}), LimitUnit::Items, 5, selectedBy::mostOftenPlayed);
    checked.info.matchOnlyChecked = true;
    all.push_back({"5 most played checked songs", checked,
                   firstWhile(
                       songs, [](G s) { return !s.disabled; },
                       [](G a, G b) { return a.plays > b.plays; }, items, 5)});
    // The running total is in milliseconds, so 30 minutes is 30 * 60000 = 1800000.
    all.push_back({"30 minutes of the jazz added last",
                   limited(text(field::genre, action::is, u"Jazz"), LimitUnit::Minutes, 30,
                           selectedBy::recentlyAdded),
                   firstWhile(
                       songs, [](G s) { return s.genre == "Jazz"; },
                       [](G a, G b) { return a.added > b.added; }, [](G s) { return s.timeMs; },
                       30 * 60000)});
    all.push_back({"4 least recently played",
                   limited(listOf({}), LimitUnit::Items, 4, selectedBy::recentlyPlayed, true),
                   firstWhile(
                       songs, [](G) { return true; },
                       [](G a, G b) {
                           // Played songs come before those never played, oldest play first. Two
                           // unplayed songs compare as equal, which keeps the ordering valid for
                           // the sort and leaves them in library order.
                           return a.lastPlayed && (!b.lastPlayed || *a.lastPlayed < *b.lastPlayed);
                       },
                       items, 4)});
    // A megabyte is 2 to the 20th here, so the limit is 20 << 20 = 20971520 bytes.
    all.push_back({"20 MB of the highest rated",
                   limited(listOf({}), LimitUnit::MB, 20, selectedBy::highestRating),
                   firstWhile(
                       songs, [](G) { return true; }, [](G a, G b) { return a.rating > b.rating; },
                       [](G s) { return s.size; }, 20 << 20)});
    SmartRules off = limited(text(field::genre, action::is, u"Jazz"), LimitUnit::Items, 3,
                             selectedBy::lowestRating);
    // With the rules switched off the genre is ignored but the limit still holds, so the three
    // lowest rated come from all the songs and not from the jazz alone.
    off.info.rulesEnabled = false;
    all.push_back({"rules off", off,
                   firstWhile(
                       songs, [](G) { return true; }, [](G a, G b) { return a.rating < b.rating; },
                       items, 3)});
    return all;
}

// A library read back from generated XML, with helpers that turn names and song positions into the
// track ids the cases are written in.
struct Loaded {
    quavera::LibraryContent content;
    // Gives the position in content.playLists, which is what the evaluator's outcome takes. The
    // first playlist of that name wins, so names have to be unique within a test.
    std::size_t index(std::string_view name) const {
        for (std::size_t i = 0; i < content.playLists.size(); ++i) {
            if (content.playLists[i].properties().pname == name) {
                return i;
            }
        }
        // The failure is recorded, but the function must still return something; the test then
        // goes on with the first playlist.
        ADD_FAILURE() << "no playlist " << name;
        return 0;
    }
    // The track ids the file lists for the playlist, in file order, as the loader read them.
    Ids snapshot(std::string_view name) const {
        Ids ids;
        for (const auto& item : content.playLists[index(name)].properties().entries) {
            ids.push_back(item.intValue());
        }
        return ids;
    }
    Ids ids(const SmartOutcome& outcome) const {
        Ids ids;
        // An outcome holds positions in fullArray and not track ids, so each is looked up before
        // it can be compared with a snapshot.
        for (std::size_t i : outcome.songs) {
            ids.push_back(content.fullArray[i]->properties().trackID.intValue());
        }
        return ids;
    }
};

Loaded load(const std::vector<GenSong>& songs, const std::vector<GenPlaylist>& lists) {
    Loaded loaded{quavera::readLibrary(libraryXml(songs, lists))};
    // An ASSERT would not compile here, since gtest allows it only in functions that return void.
    EXPECT_EQ(loaded.content.status, quavera::LoadStatus::Loaded);
    return loaded;
}

// For comparing playlists without a limit, where the order of the songs does not matter.
Ids sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The parameter is the seed the songs are generated from.
class GeneratedLibraries : public ::testing::TestWithParam<unsigned> {};

// The expected songs are written into the library as each playlist's snapshot, then read back and
// compared with what the evaluator selects. The path from XML to loaded rules is therefore tested
// along with the matching.
TEST_P(GeneratedLibraries, EverySmartPlaylistHoldsExactlyTheSongsOfItsSnapshot) {
    const auto songs = generateSongs(120, GetParam(), now);
    const auto all = cases(songs);
    std::vector<GenPlaylist> lists;
    // Counts up by one for each playlist, so that no two share a persistent id.
    std::uint64_t id = 0x5A00000000000001;
    for (const Case& c : all) {
        lists.push_back(smartPlaylist(c.name, id++, c.rules, c.expected));
    }
    const Loaded loaded = load(songs, lists);
    // One evaluator answers for all the playlists, so asking for one outcome must not disturb the
    // next.
    SmartEvaluator evaluator(loaded.content.fullArray, loaded.content.playLists, now);
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        const SmartOutcome& outcome = evaluator.outcome(loaded.index(c.name));
        // Needed next to the comparison: rules that are not understood give back the snapshot,
        // which would then match itself.
        EXPECT_TRUE(outcome.understood);
        const Ids snapshot = loaded.snapshot(c.name);
        if (c.rules.info.limitEnabled) {
            EXPECT_EQ(loaded.ids(outcome), snapshot); // in the order the limit chose them
        } else {
            EXPECT_EQ(sorted(loaded.ids(outcome)), sorted(snapshot));
        }
        // The cases must tell songs apart to test anything.
        EXPECT_FALSE(snapshot.empty());
        EXPECT_LT(snapshot.size(), songs.size());
    }
}

// Three different libraries, so a case does not pass merely by the luck of one set of songs.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedLibraries, ::testing::Values(1u, 2u, 3u));

// The persistent ids by which a playlist rule or a child playlist refers to these two.
constexpr std::uint64_t mixID = 0x1000;
constexpr std::uint64_t folderID = 0x2000;

// A playlist without criteria, whose songs are just the items given. The parent is the persistent
// id of the folder holding it and stays 0 outside any folder.
GenPlaylist plain(std::string name, std::uint64_t id, Ids items, std::uint64_t parent = 0) {
    GenPlaylist list;
    list.name = std::move(name);
    list.persistentID = id;
    list.items = std::move(items);
    list.parent = parent;
    return list;
}

// The operand is the other playlist's persistent id, not its name or its position in the library.
Rule playlistIs(std::uint64_t id, bool negated = false) {
    return numberRule(field::playlist, action::is | (negated ? action::negatedFlag : 0), {id});
}

TEST(PlaylistRules, FollowTheOtherPlaylistSmartPlainOrFolder) {
    const auto songs = generateSongs(40, 9, now);
    const Ids mix{100, 101, 102, 103, 110, 120};
    // Generated track ids start at 100, so the id less 100 is the song's position: 103 is
    // songs[3].
    const auto rated = [&](std::int64_t id) { return songs[id - 100].rating >= 60; };
    Ids ratedMix;
    std::copy_if(mix.begin(), mix.end(), std::back_inserter(ratedMix), rated);
    // The negated rule takes in the whole library, so this holds the songs outside the mix as well
    // as those in it rated below 60.
    Ids notRatedMix;
    for (const GenSong& s : songs) {
        if (std::find(ratedMix.begin(), ratedMix.end(), s.id) == ratedMix.end()) {
            notRatedMix.push_back(s.id);
        }
    }
    // The folder lists no songs of its own. A rule that names it must find them through the
    // playlists whose parent it is.
    GenPlaylist folder = plain("Folder", folderID, {});
    folder.folder = true;
    const Ids jazz = idsWhere(songs, [](const GenSong& s) { return s.genre == "Jazz"; });
    // The folder's songs are those of both its children: the smart jazz playlist and the plain one
    // with 130 and 131.
    Ids inFolder = jazz;
    inFolder.insert(inFolder.end(), {130, 131});
    GenPlaylist jazzInFolder = smartPlaylist(
        "Jazz", 0x3001, rulesOf(listOf({textRule(field::genre, action::is, u"jazz")})), jazz);
    jazzInFolder.parent = folderID;
    // Together these make the evaluator follow a plain playlist, a smart one that itself depends
    // on another, and a folder. A rule on an id no playlist has is still understood and simply
    // selects nothing.
    const std::vector<GenPlaylist> lists{
        plain("Mix", mixID, mix),
        smartPlaylist("Rated mix", 0x3002,
                      rulesOf(listOf({playlistIs(mixID),
                                      numberRule(field::rating, action::greaterThan, {59})})),
                      ratedMix),
        smartPlaylist("Not the rated mix", 0x3003, rulesOf(listOf({playlistIs(0x3002, true)})),
                      notRatedMix),
        folder,
        jazzInFolder,
        plain("Two", 0x3004, {130, 131}, folderID),
        smartPlaylist("In the folder", 0x3005, rulesOf(listOf({playlistIs(folderID)})),
                      sorted(inFolder)),
        smartPlaylist("A gone playlist", 0x3006, rulesOf(listOf({playlistIs(0xDEAD)})), {}),
        smartPlaylist("Mix or jazz or unrated", 0x3007,
                      rulesOf(listOf({playlistIs(mixID), numberRule(field::rating, action::is, {0}),
                                      playlistIs(0x3001)},
                                     Conjunction::Any)),
                      idsWhere(songs,
                               [&](const GenSong& s) {
                                   return std::count(mix.begin(), mix.end(), s.id) ||
                                          s.genre == "Jazz" || s.rating == 0;
                               })),
    };
    const Loaded loaded = load(songs, lists);
    SmartEvaluator evaluator(loaded.content.fullArray, loaded.content.playLists, now);
    for (const char* name :
         {"Rated mix", "Not the rated mix", "In the folder", "A gone playlist"}) {
        SCOPED_TRACE(name);
        const SmartOutcome& outcome = evaluator.outcome(loaded.index(name));
        EXPECT_TRUE(outcome.understood);
        // Compared without order, since none of these playlists has a limit.
        EXPECT_EQ(sorted(loaded.ids(outcome)), sorted(loaded.snapshot(name)));
    }
}

// What cannot be evaluated keeps the file's snapshot, marked, and never empties it.
TEST(NotUnderstood, KeepsTheSnapshotMarked) {
    const auto songs = generateSongs(20, 4, now);
    // Starts as a well-formed playlist whose rule would be understood, so the cut below is the
    // only thing wrong with it.
    GenPlaylist damaged =
        smartPlaylist("Damaged", 0x4004,
                      rulesOf(listOf({numberRule(field::plays, action::is, {1})})), {104, 105});
    // One byte short is enough for the reader to refuse the whole criteria.
    damaged.criteria->resize(damaged.criteria->size() - 1);
    // Three kinds of trouble: fields, actions and values that cannot be matched, a blob that
    // cannot be read, and playlists that refer to each other in a circle. The last playlist is not
    // part of the circle but depends on it, so it cannot be evaluated either. Each snapshot
    // differs from the others, so a mix-up between playlists would show.
    const std::vector<GenPlaylist> lists{
        smartPlaylist("Unknown field", 0x4001,
                      rulesOf(listOf({numberRule(0x85, action::bitAnd, {1}, {1})})), {100, 101}),
        smartPlaylist("Unknown action", 0x4002,
                      rulesOf(listOf({numberRule(field::plays, 0x800, {1})})), {102}),
        smartPlaylist("Text action on a number", 0x4003,
                      rulesOf(listOf({textRule(field::plays, action::contains, u"1")})), {103}),
        damaged,
        smartPlaylist("Cycle one", 0x4005, rulesOf(listOf({playlistIs(0x4006)})), {106}),
        smartPlaylist("Cycle two", 0x4006, rulesOf(listOf({playlistIs(0x4005)})), {107}),
        smartPlaylist("Itself", 0x4007, rulesOf(listOf({playlistIs(0x4007)})), {108}),
        smartPlaylist("Through the cycle", 0x4008, rulesOf(listOf({playlistIs(0x4005)})), {109}),
    };
    const Loaded loaded = load(songs, lists);
    SmartEvaluator evaluator(loaded.content.fullArray, loaded.content.playLists, now);
    for (const GenPlaylist& list : lists) {
        SCOPED_TRACE(list.name);
        const SmartOutcome& outcome = evaluator.outcome(loaded.index(list.name));
        EXPECT_FALSE(outcome.understood);
        // Compared unsorted: the snapshot has to come back in the order the file gave it.
        EXPECT_EQ(loaded.ids(outcome), list.items);
    }
}

// The same rules at a later moment, or after a rating, select other songs.
TEST(Moments, TimePassingAndARatingMoveSongs) {
    const auto songs = generateSongs(60, 5, now);
    const SmartRules recent = rulesOf(listOf(
        {numberRule(field::lastPlayed, action::inTheLast, {Operand::now, -2, units::week})}));
    const SmartRules top = rulesOf(listOf({numberRule(field::rating, action::is, {100})}));
    // Works out from the generated songs what "in the last 2 weeks" means when the two weeks start
    // at t.
    const auto playedSince = [&](std::int64_t t) {
        return idsWhere(songs,
                        [t](const GenSong& s) { return s.lastPlayed && *s.lastPlayed >= t; });
    };
    // Both snapshots are empty, so any song in an outcome must come from evaluating the rules and
    // not from the file.
    Loaded loaded =
        load(songs, {smartPlaylist("Recent", 1, recent, {}), smartPlaylist("Top", 2, top, {})});
    // Ten days on, the two weeks start at now - 4 days instead of now - 14 days, so songs played
    // in between drop out.
    const std::int64_t later = now + 10 * day;
    // The moment is fixed when an evaluator is made, so another moment takes another evaluator
    // over the same library.
    SmartEvaluator atLater(loaded.content.fullArray, loaded.content.playLists, later);
    const Ids expected = playedSince(later - 14 * day);
    // Makes sure the generated songs include some that the later moment moves; otherwise the next
    // check would prove nothing.
    EXPECT_NE(expected, playedSince(now - 14 * day));
    EXPECT_EQ(loaded.ids(atLater.outcome(loaded.index("Recent"))), expected);

    // A reference into the loaded library, so the new rating is what the next evaluator sees
    // without loading again.
    auto& song = loaded.content.fullArray[7]->properties();
    song.rating = quavera::Number(100);
    // Made after the rating is set, and back at the first moment, so the rating is the only
    // change.
    SmartEvaluator rated(loaded.content.fullArray, loaded.content.playLists, now);
    const Ids topNow = loaded.ids(rated.outcome(loaded.index("Top")));
    // Checks only that this song is there, because others may have been generated with a rating of
    // 100.
    EXPECT_NE(std::find(topNow.begin(), topNow.end(), song.trackID.intValue()), topNow.end());
}

} // namespace
