// Which joins fade: a song is heard whole, and an album stays as it was made when asked.
#include "app/playback/Crossfade.h"

#include <gtest/gtest.h>

namespace quavera::test {

namespace {

// The few tags that decide whether two songs belong together. A disc or track of 0 stands for a
// missing number, and an empty text for a missing tag.
struct Song {
    const char* album;
    const char* albumArtist;
    const char* artist;
    int disc;
    int track;
    bool compilation;
};

// Fills only the fields the album rule is tested on; the rest keep their defaults.
SongProperties properties(const Song& song) {
    SongProperties p;
    p.album = song.album;
    p.albumArtist = song.albumArtist;
    p.artist = song.artist;
    p.discNumber = Number(song.disc);
    p.trackNumber = Number(song.track);
    p.traits.compilation = song.compilation;
    return p;
}

struct JoinCase {
    const char* name;
    Song from;
    Song to;
    bool followsOnAlbum;
};

// Has to stay in the namespace of JoinCase for GoogleTest to find it. A failure then shows the
// name of the row instead of its bytes.
void PrintTo(const JoinCase& row, std::ostream* os) {
    *os << row.name;
}

class AlbumJoin : public testing::TestWithParam<JoinCase> {};

// The rule is checked twice: on its own through followsOnAlbum, and by its effect on the fade.
TEST_P(AlbumJoin, OnlyTheNextSongOfTheSameAlbumFollowsOnIt) {
    const JoinCase& row = GetParam();
    const SongProperties from = properties(row.from);
    const SongProperties to = properties(row.to);
    EXPECT_EQ(followsOnAlbum(from, to), row.followsOnAlbum);
    // A fade of 4 seconds, with album joins left alone. Both songs last 200 seconds, far more than
    // twice the fade, so their length can't be the reason for a result of 0.
    const CrossfadeSettings settings{4, true, false};
    EXPECT_EQ(fadeSecondsBetween(settings, from, 200, to, 200), row.followsOnAlbum ? 0.0 : 4.0);
    // With the second setting off the same pair fades for the full 4 seconds, whether or not it
    // follows on an album.
    EXPECT_EQ(fadeSecondsBetween({4, false, false}, from, 200, to, 200), 4.0);
}

// The next track is one number higher on the same disc, or track 1 of the next disc, as from 1/13
// to 2/1. Going from 3 to 7 or back from 4 to 3 does not follow on. Songs without any numbers
// still count if the album and artist match. The track artists may differ when the compilation
// mark or a shared album artist holds the songs together; otherwise they must be the same. Two
// empty album titles are never a match.
INSTANTIATE_TEST_SUITE_P(Crossfade, AlbumJoin,
                         testing::Values(JoinCase{"NextTrack",
                                                  {"Blue", "", "Joni", 1, 3, false},
                                                  {"Blue", "", "Joni", 1, 4, false},
                                                  true},
                                         JoinCase{"NextDisc",
                                                  {"Wall", "", "Floyd", 1, 13, false},
                                                  {"Wall", "", "Floyd", 2, 1, false},
                                                  true},
                                         JoinCase{"WithoutTrackNumbers",
                                                  {"Blue", "", "Joni", 0, 0, false},
                                                  {"Blue", "", "Joni", 0, 0, false},
                                                  true},
                                         JoinCase{"CompilationOfManyArtists",
                                                  {"Hits", "", "A", 1, 1, true},
                                                  {"Hits", "", "B", 1, 2, true},
                                                  true},
                                         JoinCase{"AlbumArtistOverTrackArtists",
                                                  {"Duets", "Frank", "A", 1, 1, false},
                                                  {"Duets", "Frank", "B", 1, 2, false},
                                                  true},
                                         JoinCase{"SkippedTracksOfTheAlbum",
                                                  {"Blue", "", "Joni", 1, 3, false},
                                                  {"Blue", "", "Joni", 1, 7, false},
                                                  false},
                                         JoinCase{"TrackBefore",
                                                  {"Blue", "", "Joni", 1, 4, false},
                                                  {"Blue", "", "Joni", 1, 3, false},
                                                  false},
                                         JoinCase{"SameTitleOtherArtist",
                                                  {"Greatest Hits", "", "Queen", 1, 1, false},
                                                  {"Greatest Hits", "", "ABBA", 1, 2, false},
                                                  false},
                                         JoinCase{"NoAlbum",
                                                  {"", "", "Joni", 0, 0, false},
                                                  {"", "", "Joni", 0, 0, false},
                                                  false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fade is set in whole seconds, while the lengths of the songs may have fractions, which the
// cases just under the limit need.
struct LengthCase {
    const char* name;
    int fade;
    double fromSeconds;
    double toSeconds;
    double expected;
};

void PrintTo(const LengthCase& row, std::ostream* os) {
    *os << row.name;
}

class FadeLength : public testing::TestWithParam<LengthCase> {};

// The two songs are from different albums, so the album rule never applies and only the lengths
// decide.
TEST_P(FadeLength, ASongShorterThanTwiceTheFadeIsNotFaded) {
    const LengthCase& row = GetParam();
    const SongProperties a = properties({"A", "", "X", 1, 1, false});
    const SongProperties b = properties({"B", "", "Y", 1, 1, false});
    EXPECT_EQ(fadeSecondsBetween({row.fade, true, false}, a, row.fromSeconds, b, row.toSeconds),
              row.expected);
}

// The limit is twice the fade and counts as long enough: with a fade of 6, a song of 12 seconds is
// faded and one of 11.9 is not. A song that is too short gives no fade at all, not a shorter one.
// Each side is tried as the short one, with 300 seconds on the other.
INSTANTIATE_TEST_SUITE_P(Crossfade, FadeLength,
                         testing::Values(LengthCase{"Off", 0, 300, 300, 0},
                                         LengthCase{"BothLongEnough", 6, 12, 12, 6},
                                         LengthCase{"OutgoingTooShort", 6, 11.9, 300, 0},
                                         LengthCase{"IncomingTooShort", 6, 300, 11.9, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace quavera::test
