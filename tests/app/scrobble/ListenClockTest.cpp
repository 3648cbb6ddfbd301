// When a playing song counts as a listen, told as the player tells it: ticks of the position
// every tenth of a second, seeks and pauses.

#include "app/scrobble/ListenClock.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quavera::scrobble {
namespace {

// The position to reach, not a length of time: PlayTo{50'000} from 30'000 plays twenty seconds.
struct PlayTo {
    std::int64_t ms;
};
struct SeekTo {
    std::int64_t ms;
};
struct Pause {};
struct Wait {
    std::int64_t ms; // paused: the position does not move, ticks still come
};
using Step = std::variant<PlayTo, SeekTo, Pause, Wait>;

// No value in countsAtMs means the listen must not count during the steps.
struct ClockCase {
    std::string name;
    std::int64_t durationMs;
    std::vector<Step> steps;
    std::optional<std::int64_t> countsAtMs; // the position at which the listen counts
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failures instead
// of its raw bytes.
void PrintTo(const ClockCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr std::int64_t tickMs = 100;

// Runs the steps; returns the position at which the listen counted, if it did.
std::optional<std::int64_t> play(ListenClock& clock, const std::vector<Step>& steps) {
    std::optional<std::int64_t> countedAt;
    std::int64_t position = 0;
    auto tick = [&](std::int64_t at) {
        // playedTo gives a listen on the tick that completes it and nothing on the others, so a
        // second one for the same song is a failure.
        if (clock.playedTo(at)) {
            EXPECT_FALSE(countedAt) << "counted twice";
            countedAt = at;
        }
    };
    for (const Step& step : steps) {
        if (const auto* to = std::get_if<PlayTo>(&step)) {
            // The last step is cut short to land exactly on the target. A target at or behind the
            // position gives no ticks, so going back takes a SeekTo.
            while (position < to->ms) {
                position = std::min(position + tickMs, to->ms);
                tick(position);
            }
        } else if (const auto* seek = std::get_if<SeekTo>(&step)) {
            position = seek->ms;
            // The clock is told of the jump before the next tick; that tick is then measured from
            // the new position.
            clock.seeked(position);
        } else if (std::holds_alternative<Pause>(step)) {
            clock.paused();
        } else {
            // Nothing plays while paused; a resumed song starts again from its position.
            clock.paused();
            // The position is the same as before the pause, so this tick must add no listening
            // time.
            tick(position);
        }
    }
    return countedAt;
}

class ListenClockRules : public testing::TestWithParam<ClockCase> {};

TEST_P(ListenClockRules, CountsOnlyListeningTime) {
    const ClockCase& c = GetParam();
    ListenClock clock;
    Listen song;
    song.artist = "Artist";
    song.title = "Title";
    song.durationMs = c.durationMs;
    clock.songStarted(song, 1'700'000'000);
    EXPECT_EQ(play(clock, c.steps), c.countsAtMs);
}

// A listen counts at half the song or at four minutes, whichever comes first, and only for songs
// longer than thirty seconds. Half of 30'100 is 15'050, first reached by the tick at 15'100.
// Seeking to 150'000 leaves 10 + 50 seconds heard, short of the 100 needed. Seeking back adds 30 +
// 20 seconds, which is half of 100, so it counts at position 20'000. With the pause, 20 + 10
// seconds make the half of 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenClockRules,
    testing::Values(ClockCase{"HalfOfAShortSong", 60'000, {PlayTo{60'000}}, 30'000},
                    ClockCase{"FourMinutesOfALongSong", 1'200'000, {PlayTo{600'000}}, 240'000},
                    ClockCase{"ThirtySecondSongNever", 30'000, {PlayTo{30'000}}, std::nullopt},
                    ClockCase{"JustOverThirtySeconds", 30'100, {PlayTo{30'100}}, 15'100},
                    ClockCase{"SeekPastTheHalf",
                              200'000,
                              {PlayTo{10'000}, SeekTo{150'000}, PlayTo{200'000}},
                              std::nullopt},
                    ClockCase{"SeekBackAndListenAgain",
                              100'000,
                              {PlayTo{30'000}, SeekTo{0}, PlayTo{20'000}},
                              20'000},
                    ClockCase{"PausesAddNothing",
                              60'000,
                              {PlayTo{20'000}, Pause{}, Wait{600'000}, PlayTo{30'000}},
                              30'000}),
    [](const auto& info) { return info.param.name; });

TEST(ListenClock, ListenCarriesTheMomentTheSongStarted) {
    ListenClock clock;
    Listen song;
    song.title = "T";
    song.durationMs = 60'000;
    clock.songStarted(song, 1'700'000'123);
    std::optional<Listen> counted;
    // Stops at the first listen given; a further tick would overwrite it with an empty answer.
    for (std::int64_t at = 100; at <= 30'000 && !counted; at += 100) {
        counted = clock.playedTo(at);
    }
    ASSERT_TRUE(counted);
    // The listen is complete thirty seconds in, yet carries the time handed to songStarted.
    EXPECT_EQ(counted->listenedAt, 1'700'000'123);
    EXPECT_EQ(counted->title, "T");
    EXPECT_EQ(counted->durationMs, 60'000);
}

// Half of this song is 100'000 ms, so taking the jump to 150'000 as played would complete the
// listen. Only the first 100 ms may remain on the clock.
TEST(ListenClock, JumpForwardWithoutSeekIsNotListened) {
    ListenClock clock;
    Listen song;
    song.durationMs = 200'000;
    clock.songStarted(song, 0);
    clock.playedTo(100);
    EXPECT_FALSE(clock.playedTo(150'000));
    EXPECT_EQ(clock.listenedMs(), 100);
}

} // namespace
} // namespace quavera::scrobble
