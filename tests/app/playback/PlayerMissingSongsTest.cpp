// Songs that cannot be played: the one the user chose is named and nothing else starts; playing
// on passes over them, looking for the next song off the interface thread (the test answers for
// that thread), and stops after a whole pass that found none.
#include "tests/app/playback/PlayerTestFixture.h"

namespace quavera::test {

namespace {

// Holds six songs named Song 0 to Song 5, all playable at first. A test makes files disappear
// through the file check's `missing` set, usually after a song has started, and then compares
// three things: what the player opened, how often it looked at a file itself, and what it handed
// over to be searched.
class PlayerMissingSongs : public PlayerFixture {
protected:
    void SetUp() override { showSongs(6); }
    static std::string pathOf(int number) {
        return "/music/song" + std::to_string(number) + ".mp3";
    }
    // Adds to the set and removes nothing, so losses from several calls in one test add up. Losing
    // the file of the song that plays does not touch its loaded movie.
    void loseFiles(std::initializer_list<int> numbers) {
        for (const int number : numbers)
            files.missing.insert(pathOf(number));
    }
    // Reads what the player has recorded on the song, not the `missing` set. A lost file therefore
    // counts as known only once a look or a search has come back with it. The row must be within
    // `records`.
    bool known(int row) const {
        return records[size_t(row)]->fileState == SongObj::FileState::Missing;
    }
};

struct ChoosingCase {
    const char* name;
    bool anotherPlays; // Song 0 plays when the user chooses
    bool byDoubleClick;
};

class ChoosingAMissingSong : public PlayerMissingSongs,
                             public ::testing::WithParamInterface<ChoosingCase> {};

TEST_P(ChoosingAMissingSong, NamesItAndStartsNothingElse) {
    if (GetParam().anotherPlays)
        player.play_pause();
    // The movie and the number of opened paths are taken before the choice, so the checks below
    // can tell a song that plays on from one that was stopped and opened again.
    const TestMovie* before = movie();
    const size_t openedBefore = movies.opened.size();
    loseFiles({2});
    // Starting Song 0 may itself have looked at files. Counting from zero here leaves only the
    // looks caused by the choice.
    files.looks = 0;
    c.mainList.selectRow(2, false);
    // The clicked row matters only when the table is passed as the sender. With a null sender the
    // selected row alone decides.
    c.mainList.clicked = 2;
    if (GetParam().byDoubleClick)
        player.playSelected(&c.mainList);
    else
        player.playSelected(nullptr);

    EXPECT_EQ(c.notice.song, "Song 2");
    EXPECT_EQ(c.notice.why, Unplayable::FileMissing);
    EXPECT_EQ(files.looks, 1);
    // A chosen song is not replaced by a neighbour, so no search for another one may be under way.
    EXPECT_FALSE(files.searching());
    EXPECT_EQ(movies.opened.size(), openedBefore);
    EXPECT_TRUE(known(2));
    EXPECT_EQ(player.playing(), GetParam().anotherPlays);
    EXPECT_EQ(movie(), before); // what played plays on
    EXPECT_EQ(playingName(), GetParam().anotherPlays ? "Song 0" : "");
}

INSTANTIATE_TEST_SUITE_P(, ChoosingAMissingSong,
                         ::testing::Values(ChoosingCase{"DoubleClickWhileStopped", false, true},
                                           ChoosingCase{"ReturnWhileStopped", false, false},
                                           ChoosingCase{"DoubleClickWhileAnotherPlays", true,
                                                        true}),
                         [](const auto& info) { return std::string(info.param.name); });

// No row is selected here, because filling the list clears the selection. Play then falls back to
// row 0, which is the missing song that must be named.
TEST_F(PlayerMissingSongs, PlayWhenStoppedNamesAMissingSelectedSong) {
    loseFiles({0});
    player.play_pause();
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(c.notice.song, "Song 0");
    EXPECT_TRUE(movies.opened.empty());
}

// The file is present here but its movie cannot be opened, so the failure shows up one step later
// than for a missing file. The attempt itself is recorded, which is why `opened` holds the path
// once although nothing plays.
TEST_F(PlayerMissingSongs, AChosenSongThatCannotBeReadIsNamedAndNothingElseStarts) {
    movies.unopenable.insert(pathOf(0));
    player.play_pause();
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(files.searching());
    EXPECT_EQ(c.notice.song, "Song 0");
    EXPECT_EQ(c.notice.why, Unplayable::SoundUnreadable);
    EXPECT_EQ(iOf(records[0]), "unplayable");
    EXPECT_EQ(movies.opened, std::vector<std::string>{pathOf(0)});
}

TEST_F(PlayerMissingSongs, TheEndOfASongLooksForTheNextOffTheInterfaceThread) {
    player.play_pause();
    loseFiles({1, 2, 3});
    // Clears the looks made while starting Song 0, so the counts of 1 and 2 below belong to the
    // search for its successor.
    files.looks = 0;
    endSong();
    // The next song was looked at here; the rest are the worker's.
    EXPECT_EQ(files.looks, 1);
    EXPECT_TRUE(player.isLookingForASong());
    // Song 1 is left out because it was already looked at directly. The list ends at Song 5 and
    // does not come round to Song 0, since repeat is off and the song ended by itself.
    EXPECT_EQ(files.searched,
              (std::vector<std::string>{pathOf(2), pathOf(3), pathOf(4), pathOf(5)}));
    EXPECT_FALSE(player.playing());
    answerSearches();
    EXPECT_EQ(playingName(), "Song 4");
    EXPECT_EQ(player.cSR(), 4);
    EXPECT_EQ(files.looks, 2); // and the one found, once more before it starts
    // The answers are written back to the songs passed over, so 1, 2 and 3 are marked while the
    // one that was found is not.
    EXPECT_TRUE(known(1) && known(2) && known(3));
    EXPECT_FALSE(known(4));
    EXPECT_EQ(c.notice.why, std::nullopt);
}

// Next from Song 0 skips 1 and lands on 2, and Previous returns to 0. Previous from there wraps to
// row 5, which is missing, and goes on backwards to 4.
TEST_F(PlayerMissingSongs, NextAndPreviousPassOverMissingSongs) {
    player.play_pause();
    loseFiles({1, 5});
    player.nextSong();
    answerSearches();
    EXPECT_EQ(playingName(), "Song 2");
    player.prevSong();
    answerSearches();
    EXPECT_EQ(playingName(), "Song 0");
    player.prevSong();
    answerSearches();
    EXPECT_EQ(playingName(), "Song 4");
}

// Repeat is off, so after Song 3 only rows 4 and 5 are left to try. Running out of list is an
// ordinary end, unlike a whole pass without a playable song, and must not set
// `foundNothingPlayable`.
TEST_F(PlayerMissingSongs, TheEndOfTheListWithOnlyMissingSongsLeftStopsWithoutANotice) {
    c.mainList.selectRow(3, false);
    player.playSelected(nullptr);
    loseFiles({4, 5});
    endSong();
    answerSearches();
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(player.foundNothingPlayable());
    EXPECT_EQ(c.notice.why, std::nullopt);
}

struct WholePassCase {
    const char* name;
    bool shuffle;
    bool repeat;
    bool byNext; // else the song ends
};

class AWholePassThatFindsNothing : public PlayerMissingSongs,
                                   public ::testing::WithParamInterface<WholePassCase> {};

TEST_P(AWholePassThatFindsNothing, StopsAndSaysSo) {
    player.setShuffle(GetParam().shuffle);
    player.setRepeat(GetParam().repeat);
    player.play_pause();
    // The playing song's own file is lost too. Otherwise the pass would come round to Song 0, find
    // it playable and start it again.
    loseFiles({0, 1, 2, 3, 4, 5});
    if (GetParam().byNext)
        player.nextSong();
    else
        endSong();
    answerSearches();
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(player.paused());
    EXPECT_TRUE(player.foundNothingPlayable());
    // With the tick gone, nothing notices the end of a song again, so the failed pass is not
    // started over and over.
    EXPECT_EQ(player.tickTimer(), nullptr);
    EXPECT_EQ(c.notice.song, "");
    EXPECT_EQ(c.notice.why, Unplayable::FileMissing);
    EXPECT_EQ(c.playButton.image, "play");
    // The pass must have reached all six rows, including the song it set out from.
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(known(row)) << row;
}

// A song that ends needs repeat to go round the whole list, as otherwise the last row stops it.
// Next wraps without repeat, so its two cases leave it off.
INSTANTIATE_TEST_SUITE_P(, AWholePassThatFindsNothing,
                         ::testing::Values(WholePassCase{"Next", false, false, true},
                                           WholePassCase{"EndWithRepeat", false, true, false},
                                           WholePassCase{"EndWithShuffleAndRepeat", true, true,
                                                         false},
                                           WholePassCase{"NextWithShuffle", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Song 1 appears twice in `opened`: first when it was prepared to follow Song 0, while it could
// still be opened, and again when Next tries it. Then come 2 and, after the wrap, 0, which makes
// one attempt for each song in the pass.
TEST_F(PlayerMissingSongs, AWholePassOfUnreadableSongsTriesEachOnceAndSaysSo) {
    showSongs(3);
    player.play_pause();
    for (int i = 0; i < 3; ++i)
        movies.unopenable.insert(pathOf(i));
    player.nextSong();
    answerSearches();
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(player.foundNothingPlayable());
    EXPECT_EQ(c.notice.why, Unplayable::SoundUnreadable);
    EXPECT_EQ(movies.opened,
              (std::vector<std::string>{pathOf(0), pathOf(1), pathOf(1), pathOf(2), pathOf(0)}));
    for (const SongRef& song : records)
        EXPECT_EQ(iOf(song), "unplayable");
}

TEST_F(PlayerMissingSongs, ShuffleWithRepeatFindsTheNextSongOfTheNewOrder) {
    player.setShuffle(true);
    player.setRepeat(true);
    player.play_pause();
    const std::string first = playingName();
    loseFiles({0, 1, 2, 3, 4, 5});
    // Only the song that plays keeps its file. Shuffle decides which one that is, so its path is
    // read from the player and not written out.
    files.missing.erase(player.song()->properties().fpath);
    for (int song = 0; song < 5; ++song) {
        // At each end the list may be put in a new order, with the one playable song at a
        // different place. Five rounds check that the pass finds it wherever it lands.
        endSong();
        answerSearches();
        EXPECT_EQ(playingName(), first); // the one song left, pass after pass
    }
}

TEST_F(PlayerMissingSongs, ChoosingASongWhileLookingEndsTheLook) {
    player.play_pause();
    loseFiles({1});
    endSong();
    // Without a pending search the rest of the test would prove nothing, so it stops here if none
    // was started.
    ASSERT_TRUE(files.searching());
    c.mainList.selectRow(5, false);
    player.playSelected(nullptr);
    // The search must be gone as soon as the choice is made, without being answered. A late answer
    // could otherwise replace Song 5 with the song it found.
    EXPECT_FALSE(files.searching());
    EXPECT_FALSE(player.isLookingForASong());
    EXPECT_EQ(playingName(), "Song 5");
}

TEST_F(PlayerMissingSongs, SongsRemovedWhileLookingAreNotLookedFor) {
    player.play_pause();
    loseFiles({1, 2});
    endSong();
    ASSERT_TRUE(files.searching());
    player.removeFromPlayingList({records[3]});
    // Removing a song asks again with the remaining paths, so Song 3 cannot come back as the
    // answer. Of those left, 2 is missing and 4 is the first that plays.
    EXPECT_EQ(files.searched, (std::vector<std::string>{pathOf(2), pathOf(4), pathOf(5)}));
    answerSearches();
    EXPECT_EQ(playingName(), "Song 4");
}

// The notice about Song 1 must not outlast the problem: starting Song 0 resets the reason to no
// value at all.
TEST_F(PlayerMissingSongs, APlayingSongTakesBackTheNotice) {
    loseFiles({1});
    c.mainList.selectRow(1, false);
    player.playSelected(nullptr);
    ASSERT_EQ(c.notice.song, "Song 1");
    c.mainList.selectRow(0, false);
    player.playSelected(nullptr);
    EXPECT_EQ(c.notice.why, std::nullopt);
}

} // namespace

} // namespace quavera::test
