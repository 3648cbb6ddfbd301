// Up Next and the history: what Next, the end of a song and Previous play when the user has
// lined songs up, and the song prepared to follow.
#include "tests/app/playback/PlayerTestFixture.h"

#include <set>

namespace quavera::test {

namespace {

// Lines songs up beside a playing list of four. Queued songs get numbers from 10, so a name tells
// at once whether a song came from Up Next or from the list, whose names are Song 0 to Song 3.
class PlayerUpNext : public PlayerFixture {
protected:
    void SetUp() override { showSongs(4); }
    // Songs of another list, lined up from there.
    static SongList queued(std::initializer_list<int> numbers) {
        SongList songs;
        for (const int number : numbers)
            songs.push_back(makeSong(number));
        return songs;
    }
    std::vector<std::string> upNextNames() const {
        std::vector<std::string> names;
        for (const SongRef& song : player.queue().upNext())
            names.push_back(song->properties().name);
        return names;
    }
    // Ends songs until the player stops, and names them in the order heard.
    std::vector<std::string> heardToTheEnd() {
        std::vector<std::string> heard;
        // The limit of 50 turns a player that never stops into a failed count instead of a test
        // that hangs.
        while (player.playing() && heard.size() < 50) {
            heard.push_back(playingName());
            endSong();
        }
        return heard;
    }
    // Gives the path of the movie held ready behind the current one. The current movie is used
    // without a check, so a song must be loaded.
    std::string preparedPath() {
        auto* next = static_cast<TestMovie*>(movie()->nextOne.get());
        return next ? next->path : "";
    }
};

TEST_F(PlayerUpNext, QueuedSongsPlayFirstInTheirOrderThenThePlayingListGoesOn) {
    for (const bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled ? "shuffled" : "in order");
        showSongs(4);
        player.setShuffle(shuffled);
        c.mainList.selectRow(0, false);
        player.playSelected(nullptr);
        // Copied after the start, because with shuffle the order is settled only then. The
        // comparison at the end shows that queued songs were not mixed into this list and did not
        // replace it.
        const SongList context = player.playingList();
        // `playLater` adds at the end and `playNext` puts its songs in front of those waiting,
        // each keeping the order given: 10, 11 becomes 12, 13, 10, 11.
        player.queue().playLater(queued({10, 11}));
        player.queue().playNext(queued({12, 13}));
        EXPECT_EQ(upNextNames(),
                  (std::vector<std::string>{"Song 12", "Song 13", "Song 10", "Song 11"}));
        const std::vector<std::string> heard = heardToTheEnd();
        // One song from the start, four queued and the three left in the list make eight. It is
        // asserted because the ranges below step five places into the vector.
        ASSERT_EQ(heard.size(), 8u);
        EXPECT_EQ(heard[0], "Song 0");
        EXPECT_EQ(std::vector<std::string>(heard.begin() + 1, heard.begin() + 5),
                  (std::vector<std::string>{"Song 12", "Song 13", "Song 10", "Song 11"}));
        // The rest of the playing list, each song once, and the list was never replaced.
        EXPECT_EQ(std::set<std::string>(heard.begin() + 5, heard.end()),
                  (std::set<std::string>{"Song 1", "Song 2", "Song 3"}));
        EXPECT_EQ(player.playingList(), context);
        EXPECT_TRUE(player.queue().upNext().empty());
    }
}

TEST_F(PlayerUpNext, NextTakesUpNextBeforeTheListAndPassesOverMissingSongs) {
    player.play_pause();
    player.queue().playLater(queued({10, 11}));
    files.missing.insert("/music/song10.mp3");
    // No search is answered in this test, so Song 11 must be playing as soon as this returns.
    player.nextSong();
    EXPECT_EQ(playingName(), "Song 11");
    EXPECT_TRUE(player.playsFromUpNext());
    // Queued songs do not move the position in the playing list. It is still at row 0, so the list
    // goes on with Song 1.
    player.nextSong();
    EXPECT_EQ(playingName(), "Song 1");
    EXPECT_FALSE(player.playsFromUpNext());
}

TEST_F(PlayerUpNext, TheSongPreparedToFollowIsUpNextsFirstAndFollowsItsEdits) {
    player.play_pause();
    EXPECT_EQ(preparedPath(), "/music/song1.mp3");
    player.queue().playLater(queued({10, 11}));
    // An edit of Up Next does not reach the prepared movie at once; the next tick compares the two
    // and prepares another.
    player.tick();
    EXPECT_EQ(preparedPath(), "/music/song10.mp3");
    // Puts row 1 in front of row 0, so Song 11 now leads Song 10 and has to be prepared in its
    // place.
    player.queue().move({1}, 0);
    player.tick();
    EXPECT_EQ(preparedPath(), "/music/song11.mp3");
    // The prepared song takes over: it leaves Up Next, and the one after it is lined up.
    movie()->handed = true;
    player.tick();
    EXPECT_EQ(playingName(), "Song 11");
    EXPECT_EQ(upNextNames(), std::vector<std::string>{"Song 10"});
    EXPECT_EQ(preparedPath(), "/music/song10.mp3");
    // With Up Next empty the choice falls back to the playing list, whose position is still row 0,
    // so Song 1 is prepared again.
    player.queue().clear();
    player.tick();
    EXPECT_EQ(preparedPath(), "/music/song1.mp3");
}

// Previous walks back through what played, each song returning to where it came from, so
// Next plays the same songs again.
TEST_F(PlayerUpNext, PreviousWalksTheHistoryBackAndNextComesForwardAgain) {
    player.play_pause(); // Song 0
    endSong();           // Song 1
    player.queue().playLater(queued({10}));
    player.nextSong(); // Song 10, from Up Next
    player.nextSong(); // Song 2
    std::vector<std::string> back;
    // The songs were heard in the order 0, 1, 10, 2. Each has only just started when Previous is
    // called, so the player goes back a song and does not restart the current one.
    for (int i = 0; i < 3; ++i) {
        player.prevSong();
        back.push_back(playingName());
    }
    EXPECT_EQ(back, (std::vector<std::string>{"Song 10", "Song 1", "Song 0"}));
    // Leaving Song 10 backwards has put it back into Up Next instead of losing it.
    EXPECT_EQ(upNextNames(), std::vector<std::string>{"Song 10"});
    std::vector<std::string> forward;
    for (int i = 0; i < 3; ++i) {
        player.nextSong();
        forward.push_back(playingName());
    }
    // Song 10 now comes before Song 1, unlike the first time, because it waits in Up Next and that
    // goes ahead of the playing list.
    EXPECT_EQ(forward, (std::vector<std::string>{"Song 10", "Song 1", "Song 2"}));
    // With the history used up Previous steps back in the playing list as before.
    while (!player.queue().history().empty())
        player.queue().takeLastPlayed();
    // The position is row 2 after Song 2, and without a history Previous simply takes row 1.
    player.prevSong();
    EXPECT_EQ(playingName(), "Song 1");
}

struct RestartCase {
    const char* name;
    double seconds; // into the song when Previous is pressed
    bool paused;
    const char* expected;
};

class PlayerPreviousRestart : public PlayerUpNext,
                              public ::testing::WithParamInterface<RestartCase> {};

TEST_P(PlayerPreviousRestart, PastTheFirstSecondsStartsTheSongAgain) {
    const RestartCase& step = GetParam();
    player.play_pause();
    // Ending Song 0 puts it into the history and starts Song 1, so Previous has a song to go back
    // to.
    endSong();
    // Set after the song has started, as a new song begins at zero. At 44100 units a second, 2.9
    // seconds are 127890 and 3.0 are 132300.
    movie()->now = int32_t(step.seconds * movie()->scale);
    if (step.paused)
        player.play_pause();
    player.prevSong();
    EXPECT_EQ(playingName(), step.expected);
    EXPECT_EQ(movie()->now, playingName() == "Song 1" ? 0 : movie()->now);
    // Previous starts playing even from a pause, both when it restarts and when it goes back.
    EXPECT_TRUE(player.playing());
}

// The cases at 2.9 and 3.0 seconds fix the limit: exactly three seconds already restarts the song.
INSTANTIATE_TEST_SUITE_P(
    Player, PlayerPreviousRestart,
    ::testing::Values(RestartCase{"WithinThreeSecondsGoesBack", 2.9, false, "Song 0"},
                      RestartCase{"AtThreeSecondsRestarts", 3.0, false, "Song 1"},
                      RestartCase{"LaterRestarts", 8.0, false, "Song 1"},
                      RestartCase{"PausedRestartsAndPlays", 8.0, true, "Song 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The songs start in the order 0, 1, 10, 2. Song 2 still plays at the end and is not in the
// history yet, as a song enters it when the next one takes over.
TEST_F(PlayerUpNext, HistoryKeepsEverySongStartedNewestLastAndForgetsRemovedSongs) {
    player.play_pause();
    player.nextSong();
    player.queue().playNext(queued({10}));
    endSong();
    endSong();
    std::vector<std::pair<std::string, int32_t>> history;
    for (const PlayedSong& played : player.queue().history())
        history.emplace_back(played.song->properties().name, played.listIndex);
    // Songs from the playing list carry their row there, and a song from Up Next carries -1,
    // having no row to return to.
    EXPECT_EQ(history, (std::vector<std::pair<std::string, int32_t>>{
                           {"Song 0", 0}, {"Song 1", 1}, {"Song 10", -1}}));
    // Forgetting Song 1 closes the gap, so Song 10 moves from index 2 to index 1.
    player.queue().forget({records[1]});
    ASSERT_EQ(player.queue().history().size(), 2u);
    EXPECT_EQ(player.queue().history()[1].song->properties().name, "Song 10");
}

} // namespace

} // namespace quavera::test

namespace quavera::test {

namespace {

struct MoveCase {
    const char* name;
    std::vector<int> rows;
    // Counted in the list as it stands before the move, with the moved rows still in it. Five, the
    // length of the list, means the end.
    int before;
    const char* expected; // the songs of Up Next after the move, one letter each
};

class PlayQueueMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PlayQueueMove, MovesTheRowsTogetherKeepingTheirOrder) {
    const MoveCase& step = GetParam();
    SongList songs;
    for (const char name : std::string("abcde")) {
        songs.push_back(std::make_shared<SongObj>());
        songs.back()->properties().name = std::string(1, name);
    }
    PlayQueue queue;
    queue.playLater(songs);
    int changes = 0;
    // Set only after the queue is filled, so filling it is not counted as a change.
    queue.setChangeListener([&changes] { ++changes; });
    queue.move(step.rows, step.before);
    std::string got;
    for (const SongRef& song : queue.upNext())
        got += song->properties().name;
    EXPECT_EQ(got, step.expected);
    // However many rows move, the listener is called once. A move that leaves the order as it was
    // must not call it.
    EXPECT_EQ(changes, got == "abcde" ? 0 : 1);
}

// In TwoApartDownward, a and c go before row 4, which is e, giving b d a c e. In TwoApartUpward
// the rows come as 3, 1 but land in list order, b before d. Rows 7 and -1 do not exist and are
// skipped, and a target of 99 is taken as the end.
INSTANTIATE_TEST_SUITE_P(Player, PlayQueueMove,
                         ::testing::Values(MoveCase{"LastToFront", {4}, 0, "eabcd"},
                                           MoveCase{"FirstToEnd", {0}, 5, "bcdea"},
                                           MoveCase{"TwoApartDownward", {0, 2}, 4, "bdace"},
                                           MoveCase{"TwoApartUpward", {3, 1}, 1, "abdce"},
                                           MoveCase{"OntoItself", {2}, 2, "abcde"},
                                           MoveCase{
                                               "RowsOutOfRangePassedBy", {7, -1, 1}, 0, "bacde"},
                                           MoveCase{"PastTheEndClamped", {1}, 99, "acdeb"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace quavera::test
