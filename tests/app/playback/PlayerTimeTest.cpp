// Time display, seeking and volume over a test movie.
#include "tests/app/playback/PlayerTestFixture.h"

namespace quavera::test {

namespace {

struct MakeTimeCase {
    int32_t n;
    const char* text;
};

// Numbers below ten get a zero in front and longer ones are not cut, so 135 stays as it is. A
// negative number is below ten too, which turns -3 into "0-3".
TEST(PlayerMakeTime, TwoDigitFields) {
    const MakeTimeCase cases[] = {{7, "07"},  {0, "00"},    {9, "09"},  {10, "10"},
                                  {42, "42"}, {135, "135"}, {-3, "0-3"}};
    for (const auto& c : cases)
        EXPECT_EQ(Player::makeTime(c.n), c.text) << c.n;
}

struct DisplayCase {
    const char* name;
    double duration; // seconds
    double at;       // seconds played
    bool remaining;
    const char* text;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerTimeDisplay : public PlayerFixture,
                          public ::testing::WithParamInterface<DisplayCase> {};

// Seconds are turned into movie units at 44100 a second. The longest case, 7000 seconds, gives
// 308,700,000 and still fits in 32 bits.
TEST_P(PlayerTimeDisplay, ShowsMinutesAndSeconds) {
    const DisplayCase& d = GetParam();
    player.play_pause();
    movie()->length = int32_t(d.duration * 44100);
    movie()->now = int32_t(d.at * 44100);
    // This only switches the mode. The text changes when `refreshTime` runs, so the order of the
    // two calls matters.
    if (d.remaining)
        player.changeDirection();
    player.refreshTime();
    EXPECT_EQ(c.songTime.text, d.text);
}

// Minutes are not carried into hours: 75 * 60 + 3 = 4503 seconds show as 75:03. Remaining time is
// the duration less the time played, 210 - 10 = 200 seconds or 03:20, after U+2212, the true minus
// sign and not a hyphen. Fractions are cut, so 59.9 shows as 59.
INSTANTIATE_TEST_SUITE_P(
    Player, PlayerTimeDisplay,
    ::testing::Values(DisplayCase{"Elapsed5s", 7000, 5, false, "00:05"},
                      DisplayCase{"Elapsed65s", 7000, 65, false, "01:05"},
                      DisplayCase{"Elapsed600s", 7000, 600, false, "10:00"},
                      DisplayCase{"Elapsed6000s", 7000, 6000, false, "100:00"},
                      DisplayCase{"ElapsedMinutesNotFoldedIntoHours", 7000, 75 * 60 + 3, false,
                                  "75:03"},
                      DisplayCase{"ElapsedDropsTheFraction", 7000, 59.9, false, "00:59"},
                      DisplayCase{"RemainingAfter10s", 210, 10, true, "\u221203:20"},
                      DisplayCase{"RemainingAtTheStart", 210, 0, true, "\u221203:30"},
                      DisplayCase{"RemainingDropsTheFraction", 210.5, 0, true, "\u221203:30"},
                      DisplayCase{"RemainingAtTheEnd", 210, 210, true, "\u221200:00"}),
    [](const auto& info) { return std::string(info.param.name); });

using PlayerTime = PlayerFixture;

// A time scale of 0 is the danger here, since seconds are found by dividing by it. Remaining time
// is switched on, yet the display shows plain zeros without the minus sign that a loaded movie at
// its end would get.
TEST_F(PlayerTime, WithoutAMovieTheDisplayShowsZeroAndNothingDividesByZero) {
    EXPECT_EQ(player.timeScale(), 0);
    EXPECT_EQ(player.movieTime(), 0);
    EXPECT_EQ(player.movieDuration(), 0);
    EXPECT_EQ(player.timeAsSec(), 0);
    EXPECT_EQ(player.timeScaleAsString(), "0");
    player.changeDirection();
    player.refreshTime();
    EXPECT_EQ(c.songTime.text, "00:00");
    player.setMovieTime(); // seeking nothing is harmless
}

TEST_F(PlayerTime, QueriesAskTheLoadedMovie) {
    player.play_pause();
    // The extra 100 units are less than a second: 132400 / 44100 is a little over 3, and
    // `timeAsSec` drops the rest.
    movie()->now = 44100 * 3 + 100;
    EXPECT_EQ(player.movieTime(), 44100 * 3 + 100);
    EXPECT_EQ(player.movieDuration(), 44100 * 10);
    EXPECT_EQ(player.timeScale(), 44100);
    EXPECT_EQ(player.timeAsSec(), 3);
    EXPECT_EQ(player.timeScaleAsString(), "44100");
    movie()->scale = -600;
    EXPECT_EQ(player.timeScaleAsString(), "-600");
}

// The movie lasts 10 seconds and stands at 4, so remaining time reads 6. The click leaves the text
// alone until the next refresh.
TEST_F(PlayerTime, TwoClicksBringBackElapsedAndTakeEffectAtTheNextRefresh) {
    player.play_pause();
    movie()->now = 44100 * 4;
    player.refreshTime();
    EXPECT_EQ(c.songTime.text, "00:04");
    player.changeDirection();
    EXPECT_EQ(c.songTime.text, "00:04");
    player.refreshTime();
    EXPECT_EQ(c.songTime.text, "\u221200:06");
    player.changeDirection();
    player.refreshTime();
    EXPECT_EQ(c.songTime.text, "00:04");
}

TEST_F(PlayerTime, MiniPlayerSliderSeeksAndTheMainSliderFollowsAtTheNextTick) {
    player.play_pause();
    player.play_pause(); // paused: seeking keeps the state
    // 88200 units are two seconds into the movie.
    c.sliderM.value = 88200;
    player.setMovieTimeM();
    EXPECT_EQ(movie()->seeks, std::vector<int32_t>{88200});
    EXPECT_EQ(movie()->tasks, 1);
    // Seeking from one slider does not write to the other. The tick copies the movie's position to
    // both, and it does so while paused as well.
    EXPECT_EQ(c.slider.value, 0);
    EXPECT_TRUE(player.paused());
    player.tick();
    EXPECT_EQ(c.slider.value, 88200);
    EXPECT_EQ(c.sliderM.value, 88200);

    c.slider.value = 4410;
    player.setMovieTime();
    EXPECT_EQ(movie()->now, 4410);
}

TEST_F(PlayerTime, VolumeSliderSetsTheVolumeAndRestsBothSlidersOnAWholeNumber) {
    player.play_pause();
    // The volume keeps the exact 0.376 while both sliders drop to 37, cut and not rounded to 38.
    // The next song must get 0.376 again, so the level cannot be read back from a slider.
    c.volumeControll.value = 37.6;
    player.changeVolume(c.volumeControll);
    EXPECT_FLOAT_EQ(player.volume(), 0.376f);
    EXPECT_FLOAT_EQ(movie()->volume, 0.376f);
    EXPECT_EQ(c.volumeControll.value, 37);
    EXPECT_EQ(c.volumeControllM.value, 37);
    player.nextSong();
    EXPECT_FLOAT_EQ(movie()->volume, 0.376f);
}

TEST_F(PlayerTime, VolumeLevelIsStoredGivenToTheMovieAndShownOnBothSliders) {
    player.play_pause();
    player.setVolumeLevel(0.29f); // 28.999998 when multiplied in single precision
    EXPECT_FLOAT_EQ(player.volume(), 0.29f);
    EXPECT_FLOAT_EQ(movie()->volume, 0.29f);
    // Cutting the single-precision product would leave the sliders on 28, one below the level that
    // was set.
    EXPECT_EQ(c.volumeControll.value, 29);
    EXPECT_EQ(c.volumeControllM.value, 29);
    player.nextSong();
    EXPECT_FLOAT_EQ(movie()->volume, 0.29f);
}

// Seeks through `seekTo` follow the same rules as the sliders: one seek is passed to the movie, a
// paused song stays paused, and the sliders wait for the tick.
TEST_F(PlayerTime, SeekToMovesTheMovieAndKeepsItsState) {
    player.play_pause();
    player.play_pause();
    player.seekTo(22050);
    EXPECT_EQ(movie()->seeks, std::vector<int32_t>{22050});
    EXPECT_EQ(movie()->tasks, 1);
    EXPECT_TRUE(player.paused());
    EXPECT_EQ(c.slider.value, 0); // the next tick moves the sliders
}

// Half volume, Mute, Full Volume: the sliders, the sound, the stored volume
// (what the desktop's media controls report) and the next song all agree.
TEST_F(PlayerTime, MuteAndFullVolumeAreStoredAndEverythingAgrees) {
    player.setVolumeLevel(0.5f);
    player.play_pause();
    player.suVolume(0);
    EXPECT_FLOAT_EQ(movie()->volume, 0.0f);
    EXPECT_FLOAT_EQ(player.volume(), 0.0f);
    EXPECT_EQ(c.volumeControllM.value, 0);
    // The argument is a level from 0 to 1 and not a percentage, so 1 puts the sliders on 100.
    player.suVolume(1);
    EXPECT_FLOAT_EQ(movie()->volume, 1.0f);
    EXPECT_FLOAT_EQ(player.volume(), 1.0f);
    EXPECT_EQ(c.volumeControll.value, 100);
    EXPECT_EQ(c.volumeControllM.value, 100);
    // Zero is a volume like others and not a sign that none was set, so the next song has to start
    // silent.
    player.suVolume(0);
    player.nextSong();
    EXPECT_FLOAT_EQ(movie()->volume, 0.0f);
    EXPECT_EQ(c.volumeControll.value, 0);
}

// Scrobbling counts only listening time: every jump of the position is told, with where it went.
TEST_F(PlayerTime, EachMoveOfThePositionIsToldWithWhereItWent) {
    std::vector<int32_t> told;
    player.setSeekListener([&](int32_t frames) { told.push_back(frames); });
    // The listener is already in place, so a report made without a movie would show up as an extra
    // first entry in `told`.
    player.seekTo(44100); // nothing loaded: no move
    player.play_pause();
    player.seekTo(6 * 44100);
    c.slider.value = 2 * 44100;
    player.setMovieTime();
    c.sliderM.value = 8 * 44100;
    player.setMovieTimeM();
    // Five seconds in, Previous restarts the song instead of going back. That is a jump of the
    // position too, and it is told as 0.
    movie()->now = 5 * 44100;
    player.prevSong(); // late in the song: it starts again
    EXPECT_EQ(told, (std::vector<int32_t>{6 * 44100, 2 * 44100, 8 * 44100, 0}));
}

TEST_F(PlayerTime, GetFieldReadsTheFirstTextItemUpToItsFirstZeroByte) {
    player.play_pause();
    movie()->userData["\xC2\xA9nam"] = "Morning Light";
    // The length is given because a string built from the literal alone would stop at the zero
    // byte: 11 characters, the zero and 4 more make 16. `GetField` must return just the first 11.
    movie()->userData["\xC2\xA9"
                      "ART"] = std::string("The Quavers\0junk", 16);
    EXPECT_EQ(Player::GetField("\xC2\xA9nam", movie()), "Morning Light");
    EXPECT_EQ(Player::GetField("\xC2\xA9"
                               "ART",
                               movie()),
              "The Quavers");
    EXPECT_EQ(Player::GetField("\xC2\xA9"
                               "alb",
                               movie()),
              "");
    EXPECT_EQ(Player::GetField("\xC2\xA9nam", nullptr), "");
}

} // namespace

} // namespace quavera::test
