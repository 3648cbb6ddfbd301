// The player's states and the ways between them, driven with a test movie
// layer; the tick is called directly.
#include "tests/app/playback/PlayerTestFixture.h"

#include <algorithm>

namespace quavera::test {

namespace {

using PlayerStart = PlayerFixture;

TEST_F(PlayerStart, StartsStoppedAtPositionZero) {
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(player.paused());
    EXPECT_EQ(player.cSR(), 0);
    EXPECT_EQ(player.song(), nullptr);
    EXPECT_EQ(player.tickTimer(), nullptr);
    EXPECT_EQ(player.refreshTimer(), nullptr);
    EXPECT_FLOAT_EQ(player.volume(), 1.0f);
}

TEST_F(PlayerStart, StartingASongUpdatesBothWindowsAndSchedulesTimers) {
    // Replaces the fixture's "Artist 1", so the menu title checked below can only have come from
    // the song's current properties.
    records[1]->properties().artist = "Mira Sol";
    // Set while no movie is loaded. The level has to be kept by the player and given to the movie
    // opened afterwards.
    player.setVolumeLevel(0.5f);
    c.mainList.selectRow(1, false);
    player.playSelected(nullptr);

    ASSERT_NE(movie(), nullptr);
    EXPECT_EQ(movie()->path, "/music/song1.mp3");
    EXPECT_TRUE(movie()->running);
    EXPECT_FLOAT_EQ(movie()->volume, 0.5f);
    EXPECT_TRUE(player.playing());
    EXPECT_FALSE(player.paused());
    EXPECT_EQ(player.cSR(), 1);
    EXPECT_EQ(c.playButton.image, "pausenew");
    EXPECT_EQ(c.playButtonM.image, "pausenew");
    EXPECT_TRUE(c.playButton.enabled);
    EXPECT_TRUE(c.playButtonM.enabled);
    for (RecordedSlider* position : {&c.slider, &c.sliderM}) {
        EXPECT_FALSE(position->hidden);
        // The sliders run in the movie's own time units, not in seconds: 10 seconds at 44100 units
        // each give 441000.
        EXPECT_EQ(position->maximum, 10.0 * 44100);
    }
    for (RecordedText* text : {&c.songText, &c.songTextM}) {
        EXPECT_FALSE(text->hidden);
        EXPECT_EQ(text->text, "Song 1");
    }
    EXPECT_TRUE(c.screenLogo.hidden);
    EXPECT_EQ(c.currentSongMI.title, "Song 1 - Mira Sol");
    EXPECT_EQ(iOf(records[1]), "VolumeHigh");
    EXPECT_EQ(c.mainList.scrolledTo, 1);
    EXPECT_EQ(c.mainList.selection, std::vector<int>{1}); // the selection is left alone
    ASSERT_NE(player.tickTimer(), nullptr);
    // Intervals are in milliseconds, so the tick runs ten times a second and the refresh once.
    EXPECT_EQ(player.tickTimer()->interval(), 100);
    EXPECT_TRUE(player.tickTimer()->isActive());
    ASSERT_NE(player.refreshTimer(), nullptr);
    EXPECT_EQ(player.refreshTimer()->interval(), 1000);
}

// Next without a song before it starts row 1, and the second Next row 2. The old pointers are kept
// for comparison only and must not be dereferenced, since their timers may be gone by then.
TEST_F(PlayerStart, EachSongReplacesBothTimers) {
    player.nextSong();
    const QTimer* firstTick = player.tickTimer();
    const QTimer* firstRefresh = player.refreshTimer();
    player.nextSong();
    EXPECT_NE(player.tickTimer(), firstTick);
    EXPECT_NE(player.refreshTimer(), firstRefresh);
    EXPECT_TRUE(player.tickTimer()->isActive());
}

// Rows 1 and 3 hold the same record, so comparing songs cannot tell them apart; only `cSR` shows
// that playing goes on from row 3. Scrolling looks the record up and therefore stops at its first
// row.
TEST_F(PlayerStart, RecordListedTwiceScrollsToItsFirstRowAndPlaysOnFromItsOwn) {
    show({records[0], records[1], records[2], records[1]});
    c.mainList.selectRow(3, false);
    player.playSelected(nullptr);
    EXPECT_EQ(player.song(), records[3]);
    EXPECT_EQ(player.cSR(), 3);
    EXPECT_EQ(c.mainList.scrolledTo, 1);
}

using PlayerSelection = PlayerFixture;

// Row -1 stands for a click outside the rows. No row is selected either, but that alone would
// start row 0, so it is the clicked row that holds playing back.
TEST_F(PlayerSelection, DoubleClickOnNoRowDoesNothing) {
    c.mainList.clicked = -1;
    player.playSelected(&c.mainList);
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(movies.opened.empty());
}

TEST_F(PlayerSelection, DoubleClickOnARowPlaysTheSelectedRow) {
    c.mainList.selectRow(2, false);
    c.mainList.clicked = 2;
    player.playSelected(&c.mainList);
    EXPECT_EQ(playingName(), "Song 2");
}

TEST_F(PlayerSelection, ReturnWithNoRowSelectedPlaysRowZero) {
    c.mainList.clicked = -1; // the clicked-row test is the double action's alone
    player.playSelected(nullptr);
    EXPECT_EQ(c.mainList.selection, std::vector<int>{0});
    EXPECT_EQ(playingName(), "Song 0");
}

// The second call extends the selection instead of replacing it, and the table then reports row 0.
// After a stop, play must settle on the same row, so both ways of starting read the selection
// alike.
TEST_F(PlayerSelection, SeveralRowsSelectedPlaysTheRowTheTableReports) {
    c.mainList.selectRow(2, false);
    c.mainList.selectRow(0, true);
    player.playSelected(nullptr);
    EXPECT_EQ(playingName(), "Song 0");
    player.stop();
    player.play_pause();
    EXPECT_EQ(playingName(), "Song 0");
}

TEST_F(PlayerSelection, AnotherRowClearsTheIconOfTheCurrentSong) {
    player.playSelected(nullptr);
    c.mainList.selectRow(2, false);
    player.playSelected(nullptr);
    EXPECT_EQ(iOf(records[0]), "");
    EXPECT_EQ(iOf(records[2]), "VolumeHigh");
}

TEST_F(PlayerSelection, EmptyListDoesNothing) {
    // Row 0 is the fallback when nothing is selected, so a list without rows has to be caught
    // before that row is used.
    showSongs(0);
    player.playSelected(nullptr);
    player.play_pause();
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(movies.opened.empty());
}

using PlayerPause = PlayerFixture;

TEST_F(PlayerPause, PauseHaltsAndResumeGoesOnWithTheSameMovie) {
    player.play_pause();
    TestMovie* const first = movie();
    player.play_pause();
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(player.paused());
    EXPECT_FALSE(first->running);
    EXPECT_EQ(c.playButton.image, "play");
    EXPECT_EQ(c.playButtonM.image, "play");
    EXPECT_EQ(c.playButtonM.alternate, "play_blue");
    EXPECT_EQ(iOf(records[0]), "VolumeLow");

    player.play_pause();
    // Resuming has to keep the loaded movie. Opening the file again would lose the position.
    EXPECT_EQ(movie(), first);
    EXPECT_TRUE(first->running);
    EXPECT_TRUE(player.playing());
    EXPECT_FALSE(player.paused());
    EXPECT_EQ(c.playButton.image, "pausenew");
    EXPECT_EQ(c.playButtonM.image, "pausenew");
    EXPECT_EQ(iOf(records[0]), "VolumeHigh");
    // Counts this one path and not the size of `opened`, because the song to follow may have been
    // opened ahead as well.
    EXPECT_EQ(std::count(movies.opened.begin(), movies.opened.end(), "/music/song0.mp3"), 1);
}

TEST_F(PlayerPause, NextAfterPauseClearsVolumeLowAndPlays) {
    player.play_pause();
    player.play_pause();
    player.nextSong();
    EXPECT_EQ(iOf(records[0]), "");
    EXPECT_EQ(iOf(records[1]), "VolumeHigh");
    EXPECT_TRUE(player.playing());
    EXPECT_FALSE(player.paused());
}

// The shown list and the playing list are separate. Pause and resume work on the loaded movie, so
// they must come before the check that gives up on an empty shown list.
TEST_F(PlayerPause, EmptyShownListStillPausesAndResumesThePlayingSong) {
    player.play_pause();
    showSongs(0);
    player.play_pause();
    EXPECT_TRUE(player.paused());
    EXPECT_FALSE(movie()->running);
    player.play_pause();
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(movie()->running);
}

// A plain stop drops the movie and the song's icon but leaves position, timers and button as they
// were. Since the tick survives, the next one takes the missing movie for an ended song and moves
// on; `stopAndStayStopped` is the call that prevents this.
TEST_F(PlayerPause, StopUnloadsTheMovieAndKeepsEverythingElse) {
    player.nextSong();
    player.stop();
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(player.paused());
    EXPECT_EQ(movie(), nullptr);
    EXPECT_EQ(iOf(records[1]), "");
    EXPECT_EQ(player.song(), records[1]);
    EXPECT_EQ(player.cSR(), 1);
    EXPECT_NE(player.tickTimer(), nullptr);
    EXPECT_NE(player.refreshTimer(), nullptr);
    EXPECT_EQ(c.playButton.image, "pausenew");
    EXPECT_EQ(c.songText.text, "Song 1");
}

TEST_F(PlayerPause, StopAndStayStoppedAlsoEndsTheTick) {
    // Both rounds use the same player. The second one starts from the state the first left behind,
    // and the streamed flag tells which round failed.
    for (const bool pausedFirst : {false, true}) {
        player.nextSong();
        if (pausedFirst)
            player.play_pause();
        // Values other than zero are planted so that the zeros below prove the stop reset the
        // display.
        c.slider.value = c.sliderM.value = 1234; // the knobs somewhere in the song
        c.songTime.text = "00:03";
        player.stopAndStayStopped();
        EXPECT_EQ(c.slider.value, 0) << pausedFirst;
        EXPECT_EQ(c.sliderM.value, 0) << pausedFirst;
        EXPECT_EQ(c.songTime.text, "00:00") << pausedFirst;
        EXPECT_FALSE(player.playing()) << pausedFirst;
        EXPECT_FALSE(player.paused()) << pausedFirst;
        EXPECT_EQ(movie(), nullptr) << pausedFirst;
        EXPECT_EQ(player.tickTimer(), nullptr) << pausedFirst;
        EXPECT_EQ(player.song(), records[1]) << pausedFirst;
        EXPECT_EQ(iOf(records[1]), "") << pausedFirst;
        // No row was selected, so this starts row 0. That also puts the player back where the next
        // round's `nextSong` lands on row 1 again.
        player.play_pause(); // the selected row plays again
        EXPECT_TRUE(player.playing()) << pausedFirst;
        EXPECT_NE(player.tickTimer(), nullptr) << pausedFirst;
    }
}

// Next and previous in sequence: where each lands from a given position.
struct StepCase {
    const char* name;
    int songs;
    // With -1 the player is still at position 0 but has no song, which is not the same state as
    // having started row 0.
    int startAt; // -1: nothing played yet
    bool next;
    int expected;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerSteps : public PlayerFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PlayerSteps, LandsOnTheExpectedRow) {
    const StepCase& step = GetParam();
    showSongs(step.songs);
    if (step.startAt >= 0) {
        c.mainList.selectRow(step.startAt, false);
        player.playSelected(nullptr);
    }
    step.next ? player.nextSong() : player.prevSong();
    EXPECT_EQ(player.cSR(), step.expected);
    EXPECT_EQ(player.song(), records[size_t(step.expected)]);
    EXPECT_TRUE(player.playing());
}

// Steps count from position 0 even before a song has played: Next gives 0 + 1 = 1, or wraps to 0
// in a list of one, and Previous wraps from 0 to the last row, 2.
INSTANTIATE_TEST_SUITE_P(
    Player, PlayerSteps,
    ::testing::Values(StepCase{"NextBeforeAnySongPlaysTheSecond", 3, -1, true, 1},
                      StepCase{"NextBeforeAnySongInAOneSongList", 1, -1, true, 0},
                      StepCase{"PreviousBeforeAnySongPlaysTheLast", 3, -1, false, 2},
                      StepCase{"NextOnTheLastWrapsToTheFirst", 3, 2, true, 0},
                      StepCase{"PreviousOnTheFirstGoesToTheLast", 3, 0, false, 2},
                      StepCase{"NextInTheMiddle", 3, 1, true, 2},
                      StepCase{"PreviousInTheMiddle", 3, 1, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Next wraps from row 2 to row 0 with or without repeat. Repeat makes a difference only when the
// last song ends by itself.
TEST_F(PlayerFixture, NextWrapsWithRepeatOnToo) {
    player.setRepeat(true);
    c.mainList.selectRow(2, false);
    player.playSelected(nullptr);
    player.nextSong();
    EXPECT_EQ(player.cSR(), 0);
}

TEST_F(PlayerFixture, NextAndPreviousWithAnEmptyShownListStayInThePlayingList) {
    player.play_pause();
    // A copy is needed because `records` is the shown list itself and is emptied on the next line,
    // while the player goes on in the list it started from.
    const SongList started = records;
    showSongs(0);
    player.nextSong();
    EXPECT_EQ(player.song(), started[1]);
    player.prevSong();
    EXPECT_EQ(player.song(), started[0]);
    EXPECT_EQ(iOf(started[1]), "");
}

using PlayerTick = PlayerFixture;

TEST_F(PlayerTick, OrdinaryTickMovesBothSlidersAndNeverReloadsTheTable) {
    player.play_pause();
    movie()->now = 12345;
    // The tick runs ten times a second, so a table reload in it would be repeated constantly. The
    // count is taken after the start, which may reload for its own reasons.
    const int reloads = c.mainList.reloads;
    player.tick();
    EXPECT_EQ(c.slider.value, 12345);
    EXPECT_EQ(c.sliderM.value, 12345);
    EXPECT_EQ(c.mainList.reloads, reloads);
    EXPECT_TRUE(player.playing());
}

TEST_F(PlayerTick, EndOfASongStartsTheNext) {
    player.play_pause();
    endSong();
    EXPECT_EQ(playingName(), "Song 1");
    EXPECT_EQ(iOf(records[0]), "");
    EXPECT_EQ(iOf(records[1]), "VolumeHigh");
    EXPECT_NE(player.tickTimer(), nullptr);
}

TEST_F(PlayerTick, EndOfTheLastSongStopsWithRepeatOff) {
    c.mainList.selectRow(2, false);
    player.playSelected(nullptr);
    // A value that stands out, so the zero found later shows that the sliders were set once more
    // after the movie was gone.
    c.slider.value = 999;
    endSong();
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(player.paused());
    // The tick has to end here. If it ran on, it would take the missing movie for another ended
    // song.
    EXPECT_EQ(player.tickTimer(), nullptr);
    EXPECT_NE(player.refreshTimer(), nullptr); // the refresh goes on
    EXPECT_EQ(c.playButton.image, "play");
    EXPECT_EQ(c.playButtonM.image, "play");
    EXPECT_EQ(c.songText.text, "Song 2");
    EXPECT_EQ(c.songTextM.text, "Song 2");
    EXPECT_EQ(c.slider.value, 0); // what the empty movie view reports
    EXPECT_EQ(iOf(records[2]), "");

    // Play/pause then starts the selected row, not the song after the last.
    c.mainList.selectRow(1, false);
    // The position is still 2, the last row. Starting Song 1 shows that play reads the selection
    // and not the old position.
    player.play_pause();
    EXPECT_EQ(playingName(), "Song 1");
}

TEST_F(PlayerTick, EndOfTheLastSongWithRepeatOnStartsTheFirst) {
    player.setRepeat(true);
    c.mainList.selectRow(2, false);
    player.playSelected(nullptr);
    endSong();
    EXPECT_EQ(playingName(), "Song 0");
    EXPECT_TRUE(player.playing());
    EXPECT_NE(player.tickTimer(), nullptr);
}

// The song that follows is the one that just ended, so it must be started afresh. If it were still
// marked done, the next tick would see an end straight away.
TEST_F(PlayerTick, OneSongListWithRepeatPlaysOverAndOver) {
    showSongs(1);
    player.setRepeat(true);
    player.play_pause();
    for (int round = 0; round < 3; ++round) {
        endSong();
        EXPECT_TRUE(player.playing());
        EXPECT_EQ(movie()->time(), 0);
        EXPECT_FALSE(movie()->done);
        EXPECT_EQ(playingName(), "Song 0");
    }
}

TEST_F(PlayerTick, TickAfterAStopWhileTheTimerRunsMovesOn) {
    // A plain stop leaves the tick running, and the empty movie view reports the end.
    player.play_pause();
    player.stop();
    // Called by hand because the test does not wait for the timer. The position is still 0, so
    // moving on gives row 1.
    player.tick();
    EXPECT_EQ(playingName(), "Song 1");
}

// Usually the next song is opened while the current one plays. Here Song 1 is opened once, when
// Next reaches it, and Song 2 not at all, because a movie of this kind must not be opened beside
// another.
TEST_F(PlayerTick, ASongThatOpensOnlyAloneIsNotOpenedAhead) {
    movies.openedOnlyAlone = {"/music/song1.mp3", "/music/song2.mp3"};
    player.play_pause();
    player.nextSong();
    EXPECT_EQ(movies.opened, (std::vector<std::string>{"/music/song0.mp3", "/music/song1.mp3"}));
}

} // namespace

} // namespace quavera::test
