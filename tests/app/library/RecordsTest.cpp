/*
 * Checks the two kinds of record a library is made of, the song and the playlist. A record's
 * dictionary can be reached through typed members or by key with value() and setValue(), and both
 * must agree, so several tests write one way and read the other. Setting a whole dictionary copies
 * it, while properties() hands out the record's own, and valueForUndefinedKey() answers with the
 * values that sorting reads.
 */
#include "app/library/PlayList.h"
#include "app/library/SongObj.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;

TEST(SongObj, NewRecordHoldsTheNineKeysWithTheirInitialValues) {
    const SongObj song;
    const auto& p = song.properties();
    // Compared as a vector, so the order of the keys counts as well as their names.
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"i", "name", "artist", "album", "fpath", "size",
                                                  "time", "Track ID", "rating"}));
    EXPECT_EQ(p.value("i"), PropertyValue(Image{}));
    EXPECT_EQ(p.value("name"), PropertyValue(std::string("Unknown")));
    EXPECT_EQ(p.value("artist"), PropertyValue(std::string("Unknown Artist")));
    EXPECT_EQ(p.value("album"), PropertyValue(std::string("Unknown Album")));
    EXPECT_EQ(p.value("fpath"), PropertyValue(std::string("/")));
    EXPECT_EQ(p.value("size"), PropertyValue(Number(1.0)));
    // Size starts as a real and time as an integer; the kind is asked for directly, however ==
    // treats 1.0 and 1.
    EXPECT_TRUE(p.size.isReal());
    EXPECT_EQ(p.value("time"), PropertyValue(Number(1)));
    EXPECT_FALSE(p.time.isReal());
    EXPECT_EQ(p.value("Track ID"), PropertyValue(Number(1)));
    EXPECT_EQ(p.value("rating"), PropertyValue(Number(0)));
    EXPECT_EQ(p.value("Play Count"), PropertyValue());
}

TEST(SongObj, SetPropertiesKeepsAPrivateCopy) {
    SongObj song;
    SongProperties given;
    given.name = "Blue Train";
    song.setProperties(given);
    given.name = "changed later";
    // Changes a key without a typed member as well, since a copy could be separate for the members
    // and still shared for the rest.
    given.setValue("comment", std::string("later"));
    EXPECT_EQ(song.properties().name, "Blue Train");
    EXPECT_EQ(song.properties().value("comment"), PropertyValue());
}

TEST(SongObj, SetPropertiesWithItsOwnDictionaryKeepsIt) {
    SongObj song;
    song.properties().name = "Own";
    song.properties().setValue("comment", std::string("kept"));
    // The argument is the record's own dictionary: a setter that cleared itself before reading it
    // would lose both values.
    song.setProperties(song.properties());
    EXPECT_EQ(song.properties().name, "Own");
    EXPECT_EQ(song.properties().value("comment"), PropertyValue(std::string("kept")));
}

TEST(SongObj, PropertiesIsTheRecordsOwnDictionary) {
    SongObj song;
    song.properties().setValue("i", Image{"VolumeHigh"});
    EXPECT_EQ(song.properties().i.name, "VolumeHigh");
}

struct LookupCase {
    const char* name;
    const char* key;
    PropertyValue expected;
};

class KeyedLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(KeyedLookup, AnswersAsSortingReadsIt) {
    SongObj song;
    auto& p = song.properties();
    p.name = "N";
    p.artist = "A";
    p.album = "B";
    p.fpath = "/x/y.mp3";
    p.rating = Number(80);
    p.time = Number(65000);
    p.size = Number(std::int64_t{4096});
    p.trackID = Number(7);
    EXPECT_EQ(song.valueForUndefinedKey(GetParam().key), GetParam().expected);
}

// Ratings come back as 100 minus the stored value, here 100 - 80 = 20, so an ascending sort starts
// with the best rated. An image gives sorting nothing to compare and answers with the empty value.
INSTANTIATE_TEST_SUITE_P(SongObj, KeyedLookup,
                         testing::Values(LookupCase{"Name", "name", std::string("N")},
                                         LookupCase{"Artist", "artist", std::string("A")},
                                         LookupCase{"Album", "album", std::string("B")},
                                         LookupCase{"Fpath", "fpath", std::string("/x/y.mp3")},
                                         LookupCase{"RatingIsInverted", "rating", Number(20)},
                                         LookupCase{"TimeIsItsNumber", "time", Number(65000)},
                                         LookupCase{"SizeIsItsNumber", "size",
                                                    Number(std::int64_t{4096})},
                                         LookupCase{"TrackIDIsItsNumber", "Track ID", Number(7)},
                                         LookupCase{"ImageHasNoValue", "i", std::monostate{}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new song's rating is 0, and 100 - 0 = 100 puts it behind the rated ones in ascending order.
TEST(SongObj, UnratedSongLooksUpAsHundred) {
    SongObj song;
    EXPECT_EQ(song.valueForUndefinedKey("rating"), PropertyValue(Number(100)));
}

// The key decides the type, not the value stored: the text "60" becomes a number and 7 becomes
// text. Reading " 2.5 MB" skips the leading space and stops at the unit, which does not scale the
// result.
TEST(SongObj, ValuesStoredUnderTypedKeysTakeTheKeysType) {
    SongProperties p;
    p.setValue("rating", std::string("60"));
    p.setValue("name", Number(7));
    p.setValue("size", std::string(" 2.5 MB"));
    EXPECT_EQ(p.rating, Number(60));
    EXPECT_EQ(p.name, "7");
    EXPECT_EQ(p.size, Number(2.5));
}

TEST(PlayList, NewRecordIsAnUntitledEmptyPlaylist) {
    const PlayList list;
    const auto& p = list.properties();
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"img", "pname", "entries"}));
    EXPECT_EQ(p.value("img"), PropertyValue(Image{"playlist"}));
    EXPECT_EQ(p.value("pname"), PropertyValue(std::string("untitled playlist")));
    EXPECT_EQ(p.value("entries"), PropertyValue(TrackItems{}));
    EXPECT_TRUE(list.songs().empty());
}

TEST(PlayList, SetSongsKeepsACopy) {
    PlayList list;
    TrackItems items{{Number(1)}, {Number(2)}};
    list.setSongs(items);
    items.push_back({Number(3)});
    EXPECT_EQ(list.songs().size(), 2u);
    // Passing the list its own songs must not empty it.
    list.setSongs(list.songs());
    EXPECT_EQ(list.songs().size(), 2u);
}

TEST(PlayList, SetPropertiesKeepsAPrivateCopy) {
    PlayList list;
    PlayListProperties given;
    given.pname = "Road";
    list.setProperties(given);
    given.pname = "changed";
    EXPECT_EQ(list.properties().pname, "Road");
}

} // namespace
