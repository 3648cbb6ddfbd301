// What plays next: the list playback started in, shuffle as a permutation,
// unplayable songs, the hand-over of a song prepared ahead, play statistics
// and the loudness given to each song.
#include "tests/app/playback/PlayerTestFixture.h"

#include <cmath>
#include <set>

namespace quavera::test {

namespace {

// Keeps the names in the order the player reports them, so a test can check how often each
// callback ran as well as the counts stored in the song.
struct RecordedStats : PlayStatsListener {
    std::vector<std::string> played, skipped;
    void songPlayed(const SongRef& song) override { played.push_back(song->properties().name); }
    void songSkipped(const SongRef& song) override { skipped.push_back(song->properties().name); }
};

class PlayerList : public PlayerFixture {
protected:
    // Plays the list out and returns the songs in the order heard.
    std::vector<std::string> playedInOrder(size_t atMost) {
        std::vector<std::string> heard;
        // The name is read before endSong(), which moves the player on. With repeat on, playing()
        // stays true, so atMost is what ends the loop; a cap above the list's length shows that
        // playback stopped by itself.
        while (player.playing() && heard.size() < atMost) {
            heard.push_back(playingName());
            endSong();
        }
        return heard;
    }
};

TEST_F(PlayerList, KeepsPlayingTheListItStartedInWhateverIsShown) {
    c.mainList.selectRow(0, false);
    player.playSelected(nullptr);
    const SongList started = records;
    show({makeSong(10), makeSong(11), makeSong(12), makeSong(13)}); // another playlist
    endSong();
    EXPECT_EQ(player.song(), started[1]);
    // The playing song is missing from this view and the order is reversed. Following the view,
    // started[0] would come after started[2]; following the started list, playback stops there,
    // which the last check tells apart.
    show({started[2], started[0]}); // searched and sorted
    endSong();
    EXPECT_EQ(player.song(), started[2]);
    endSong(); // the end of the started list
    EXPECT_FALSE(player.playing());
}

TEST_F(PlayerList, StartingASongInAnotherListMakesItThePlayingList) {
    player.play_pause();
    const SongList other{makeSong(10), makeSong(11)};
    show(other);
    c.mainList.selectRow(0, false);
    player.playSelected(nullptr);
    EXPECT_EQ(player.playingList(), other);
    endSong();
    EXPECT_EQ(playingName(), "Song 11");
}

TEST_F(PlayerList, AGivenListPlaysInItsOwnOrderWhateverIsShown) {
    const SongList album{makeSong(12), makeSong(10), makeSong(11)};
    player.playList(album);
    EXPECT_EQ(player.playingList(), album);
    // The order 12, 10, 11 is deliberately unsorted, so a player that sorted the list would fail
    // here.
    EXPECT_EQ(playedInOrder(10), (std::vector<std::string>{"Song 12", "Song 10", "Song 11"}));
    // Started further in, it goes on from there.
    player.playList(album, 1);
    // The start index counts from zero: 1 begins at Song 10, and Song 12 is not picked up at the
    // end by wrapping round.
    EXPECT_EQ(playedInOrder(10), (std::vector<std::string>{"Song 10", "Song 11"}));
    // The list has already played out here, so this checks that an empty list starts nothing.
    player.playList({}, 0);
    EXPECT_FALSE(player.playing());
}

TEST_F(PlayerList, RemovedSongsNoLongerComeNext) {
    showSongs(4);
    player.play_pause();
    // records[1] is next in line at this moment, so removal has to change what follows, not just
    // the stored list.
    player.removeFromPlayingList({records[1], records[2]});
    endSong();
    EXPECT_EQ(player.song(), records[3]);
    // The playing song itself removed: the one after it still follows.
    player.removeFromPlayingList({records[3]});
    player.prevSong();
    EXPECT_EQ(player.song(), records[0]);
}

TEST_F(PlayerList, ShufflePlaysEverySongOnceTheChosenFirstThenStops) {
    // Shuffle is random, so one pass could succeed by luck: a first song drawn freely from eight
    // would still be Song 5 about one time in eight.
    for (int round = 0; round < 20; ++round) {
        showSongs(8);
        player.setShuffle(true);
        c.mainList.selectRow(5, false);
        player.playSelected(nullptr);
        const auto heard = playedInOrder(100);
        // Must be an ASSERT, since front() on an empty vector is undefined. Eight heard and eight
        // distinct names together mean that no song was repeated or left out.
        ASSERT_EQ(heard.size(), 8u);
        EXPECT_EQ(heard.front(), "Song 5");
        EXPECT_EQ(std::set<std::string>(heard.begin(), heard.end()).size(), 8u);
        EXPECT_FALSE(player.playing());
    }
}

TEST_F(PlayerList, ShuffleWithRepeatDrawsANewOrderThatDoesNotRepeatTheLastSong) {
    showSongs(4);
    player.setShuffle(true);
    player.setRepeat(true);
    player.play_pause();
    // Repeat never runs out, so the cap decides the length: 40 songs are ten rounds of four.
    const auto heard = playedInOrder(40);
    ASSERT_EQ(heard.size(), 40u);
    for (size_t round = 0; round < 10; ++round) {
        // Cuts out one round as a half-open range; round 2 covers indexes 8 to 11.
        const std::set<std::string> once(heard.begin() + long(4 * round),
                                         heard.begin() + long(4 * round + 4));
        EXPECT_EQ(once.size(), 4u) << "round " << round;
    }
    // Within a round the songs already differ, so this matters at the seams, such as indexes 3 and
    // 4, where a new order could open with the song just heard.
    for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_NE(heard[i], heard[i - 1]) << "at " << i;
}

TEST_F(PlayerList, PreparedSongTakesOverWithoutBeingOpenedAgain) {
    player.play_pause();
    ASSERT_NE(movie()->nextOne, nullptr);
    EXPECT_EQ(static_cast<TestMovie*>(movie()->nextOne.get())->path, "/music/song1.mp3");
    // Counted after song 1 was prepared, so its opening is included and the hand-over itself must
    // add none.
    const size_t opens = movies.opened.size();
    movie()->now = movie()->length; // heard to its end
    // Set before tick(), which is where the player notices that the prepared movie has taken over.
    // From then on movie() is the one that was nextOne.
    movie()->handed = true;
    player.tick();
    EXPECT_EQ(playingName(), "Song 1");
    EXPECT_EQ(movie()->path, "/music/song1.mp3");
    EXPECT_EQ(c.songText.text, "Song 1");
    EXPECT_EQ(iOf(records[0]), "");
    EXPECT_EQ(iOf(records[1]), "VolumeHigh");
    EXPECT_EQ(player.cSR(), 1);
    EXPECT_EQ(records[0]->properties().history.playCount, 1);
    // Only the song after it was opened, ahead again.
    EXPECT_EQ(movies.opened.size(), opens + 1);
    EXPECT_EQ(movies.opened.back(), "/music/song2.mp3");
}

TEST_F(PlayerList, PreparedSongFollowsAChangeOfShuffle) {
    showSongs(6);
    player.play_pause();
    player.setShuffle(true);
    player.tick();
    movie()->handed = true;
    // Read before the second tick(), which makes the prepared movie the current one. The shuffled
    // choice is random, so the test compares the song shown with the one really handed over
    // instead of a fixed name.
    const std::string prepared = static_cast<TestMovie*>(movie()->nextOne.get())->path;
    player.tick();
    EXPECT_EQ(player.song()->properties().fpath, prepared);
}

// How far into a song the listener got, and what it counts as.
struct ListeningCase {
    const char* name;
    int lengthSeconds;
    int leftAtSeconds;
    bool toTheEnd;
    // Expected counts, 0 or 1 each; both are 0 when the song was left too late for a skip and too
    // early for a play.
    int played, skipped;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ListeningCase; without it a failure prints the struct's raw bytes.
void PrintTo(const ListeningCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerStats : public PlayerFixture, public ::testing::WithParamInterface<ListeningCase> {};

TEST_P(PlayerStats, CountsPlayedOrSkipped) {
    const ListeningCase& l = GetParam();
    RecordedStats stats;
    player.setPlayStatsListener(&stats);
    // Set before playback starts, because the movie takes its length when it is opened.
    movies.lengths["/music/song0.mp3"] = l.lengthSeconds;
    player.play_pause();
    // The position is in the movie's own units, scale of them to a second.
    movie()->now = l.leftAtSeconds * movie()->scale;
    if (l.toTheEnd)
        endSong();
    else {
        // Lets the player see the new position before the song is left.
        player.tick();
        player.nextSong();
    }
    const SongHistory& history = records[0]->properties().history;
    EXPECT_EQ(history.playCount, l.played);
    EXPECT_EQ(history.skipCount, l.skipped);
    EXPECT_EQ(history.lastPlayed.has_value(), l.played == 1);
    EXPECT_EQ(stats.played.size(), size_t(l.played));
    EXPECT_EQ(stats.skipped.size(), size_t(l.skipped));
}

// Half the length or four minutes is enough for a play: 240 of 900 seconds counts although half
// would be 450. Leaving at 60 of 300 reaches neither 150 nor 240 and is past the twenty seconds of
// a skip, so nothing is counted. The names become test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Player, PlayerStats,
    ::testing::Values(ListeningCase{"HeardToItsEnd", 300, 300, true, 1, 0},
                      ListeningCase{"HalfItsLength", 300, 150, false, 1, 0},
                      ListeningCase{"FourMinutesOfALongSong", 900, 240, false, 1, 0},
                      ListeningCase{"LeftWithinTwentySeconds", 300, 10, false, 0, 1},
                      ListeningCase{"LeftBetween", 300, 60, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerList, PausedAndResumedSongCountsOnce) {
    movies.lengths["/music/song0.mp3"] = 100;
    player.play_pause();
    // 60 of 100 seconds is already past half, so the song has earned its play before the pause;
    // resuming and reaching the end must not add another.
    movie()->now = 60 * movie()->scale;
    player.tick();
    player.play_pause();
    player.play_pause();
    endSong();
    EXPECT_EQ(records[0]->properties().history.playCount, 1);
}

struct LoudnessCase {
    const char* name;
    LoudnessMode mode;
    std::map<std::string, std::string> tags;
    double fallbackDb;
    // A linear factor, not decibels: 1.0 leaves the sound unchanged.
    float expectedGain;
};

void PrintTo(const LoudnessCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerLoudness : public PlayerFixture, public ::testing::WithParamInterface<LoudnessCase> {};

TEST_P(PlayerLoudness, GainFromTheSongsTagsIsSetBeforeItStarts) {
    const LoudnessCase& l = GetParam();
    movies.tags["/music/song0.mp3"] = l.tags;
    player.setLoudnessSettings({l.mode, 0.0, l.fallbackDb});
    player.play_pause();
    // Decibels become a factor by 10^(dB/20), so -6.02 dB gives about 0.5.
    EXPECT_NEAR(movie()->gain, l.expectedGain, 1e-3);
}

// In the track and album cases the other tag says 0 dB, so reading the wrong one would give 1.0.
// R128 tags count in 1/256 dB against a reference 5 dB lower than ReplayGain's: -2822 / 256 is
// about -11.02, and adding 5 gives -6.02 dB.
INSTANTIATE_TEST_SUITE_P(
    Player, PlayerLoudness,
    ::testing::Values(
        LoudnessCase{"TrackGain",
                     LoudnessMode::Track,
                     {{"REPLAYGAIN_TRACK_GAIN", "-6.02 dB"}, {"REPLAYGAIN_ALBUM_GAIN", "0 dB"}},
                     0.0,
                     0.5f},
        LoudnessCase{"AlbumGain",
                     LoudnessMode::Album,
                     {{"REPLAYGAIN_TRACK_GAIN", "0 dB"}, {"REPLAYGAIN_ALBUM_GAIN", "-6.02 dB"}},
                     0.0,
                     0.5f},
        LoudnessCase{"Off", LoudnessMode::Off, {{"REPLAYGAIN_TRACK_GAIN", "-6.02 dB"}}, 0.0, 1.0f},
        LoudnessCase{"OpusR128", LoudnessMode::Track, {{"R128_TRACK_GAIN", "-2822"}}, 0.0, 0.5f},
        LoudnessCase{"UntaggedUnchanged", LoudnessMode::Track, {}, 0.0, 1.0f},
        LoudnessCase{"UntaggedFallback", LoudnessMode::Track, {}, -6.02, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerList, ChangedLoudnessReachesThePlayingSongAndTheOneAfterIt) {
    movies.tags["/music/song0.mp3"] = {{"REPLAYGAIN_TRACK_GAIN", "-3 dB"},
                                       {"REPLAYGAIN_ALBUM_GAIN", "-12 dB"}};
    player.play_pause();
    ASSERT_NE(movie()->nextOne, nullptr);
    EXPECT_NEAR(movie()->gain, std::pow(10.0, -3.0 / 20), 1e-4);

    // The 6.0 is added to a tagged gain: -12 + 6 = -6 dB, about 0.501, where the album tag alone
    // would give 0.251.
    player.setLoudnessSettings({LoudnessMode::Album, 6.0, -6.0});
    EXPECT_NEAR(movie()->gain, std::pow(10.0, -6.0 / 20), 1e-4);
    // Fetched again after the change instead of keeping an earlier pointer, as the prepared movie
    // may have been replaced.
    auto* next = static_cast<TestMovie*>(movie()->nextOne.get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->path, "/music/song1.mp3"); // untagged: the fallback gain
    // The fallback is used as it stands; with the 6 dB added as well, the gain would be 1.0.
    EXPECT_NEAR(next->gain, std::pow(10.0, -6.0 / 20), 1e-4);
}

} // namespace

} // namespace quavera::test
