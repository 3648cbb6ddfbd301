// The MPRIS Player interface without a bus: what each method asks of the player, and the
// values its properties show.
#include "app/desktop/MprisPlayer.h"
#include "app/desktop/MprisProperties.h"
#include "tests/app/desktop/FakeMediaPlayer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quavera::test {

namespace {

using Calls = std::vector<std::string>;

// Puts the interface straight on a fake player that writes down each request as a string, so a
// test reads player.calls to see what was asked and in what order.
class MprisCommands : public testing::Test {
protected:
    QObject object;
    FakeMediaPlayer player;
    // Built from object and player, so both must stay declared above it: members are initialised
    // in the order they are declared.
    MprisPlayer* mpris = new MprisPlayer(&object, player);
};

} // namespace

// Each row gives the calls expected from one starting state. The table holds only while the fake
// records play_pause without changing its state: in the Stopped row Pause must still find it
// stopped after Play has asked.
TEST_F(MprisCommands, PlayAndPauseAskOnlyWhenTheStateDiffers) {
    const struct {
        PlaybackState state;
        Calls play, pause, playPause;
    } rows[] = {
        {PlaybackState::Stopped, {"play_pause"}, {}, {"play_pause"}},
        {PlaybackState::Paused, {"play_pause"}, {}, {"play_pause"}},
        {PlaybackState::Playing, {}, {"play_pause"}, {"play_pause"}},
    };
    for (const auto& row : rows) {
        player.state = row.state;
        // Calls pile up in the fake, so they are emptied before each command; otherwise Pause
        // would be blamed for what Play asked.
        player.calls.clear();
        mpris->Play();
        // The status text names the row that failed, since the loop runs the same lines for all
        // three.
        EXPECT_EQ(player.calls, row.play) << mpris::playbackStatus(row.state).toStdString();
        player.calls.clear();
        mpris->Pause();
        EXPECT_EQ(player.calls, row.pause) << mpris::playbackStatus(row.state).toStdString();
        player.calls.clear();
        mpris->PlayPause();
        EXPECT_EQ(player.calls, row.playPause) << mpris::playbackStatus(row.state).toStdString();
    }
}

TEST_F(MprisCommands, NextPreviousAndStopAreThePlayersOwn) {
    mpris->Next();
    mpris->Previous();
    mpris->Stop();
    EXPECT_EQ(player.calls, (Calls{"nextSong", "prevSong", "stop"}));
}

// The offset is relative and in microseconds. The loaded song stands at 10 s, so 5000000 leads to
// 15 s, which the player is asked for in its own units: 15 * 44100 = 661500.
TEST_F(MprisCommands, SeekMovesThePositionAndSaysWhereItLanded) {
    player.loadSong(PlaybackState::Playing);
    QSignalSpy seeked(mpris, &MprisPlayer::Seeked);
    mpris->Seek(5000000);
    EXPECT_EQ(player.calls, Calls{"seekTo " + std::to_string(15 * 44100)});
    // Stops the test here if no signal came, because at(0) below needs an entry.
    ASSERT_EQ(seeked.count(), 1);
    EXPECT_EQ(seeked.at(0).at(0).toLongLong(), 15000000);
    EXPECT_EQ(mpris->position(), 15000000);
}

// Seek never refuses an offset for a loaded song. From 10 s, going back 60 s would give -50 s and
// is cut to 0. From 0, 200000001 lies one microsecond past the 200 s song and becomes a call for
// the next one.
TEST_F(MprisCommands, SeekBeforeTheStartGoesToTheStartAndPastTheEndToTheNextSong) {
    player.loadSong(PlaybackState::Paused);
    mpris->Seek(-60000000);
    EXPECT_EQ(player.calls, Calls{"seekTo 0"});
    player.calls.clear();
    mpris->Seek(200000001);
    EXPECT_EQ(player.calls, Calls{"nextSong"});
    player.calls.clear();
    // The widest offsets a caller can send must give the same two answers: the largest is past the
    // end, the smallest before the start.
    mpris->Seek(std::numeric_limits<qlonglong>::max());
    mpris->Seek(std::numeric_limits<qlonglong>::min());
    EXPECT_EQ(player.calls, (Calls{"nextSong", "seekTo 0"}));
}

// No song is loaded here. SetPosition is even given the id that stands for no song, at a valid
// position of 0, so a match of ids alone must not be enough to seek.
TEST_F(MprisCommands, NothingSeeksWithoutALoadedSong) {
    QSignalSpy seeked(mpris, &MprisPlayer::Seeked);
    mpris->Seek(1000000);
    mpris->SetPosition(mpris::trackId(std::nullopt), 0);
    EXPECT_TRUE(player.calls.empty());
    EXPECT_EQ(seeked.count(), 0);
    EXPECT_FALSE(mpris->canSeek());
}

// Unlike Seek, SetPosition drops a bad request instead of cutting it to the range. The song's id
// is 17, so the path ending in 18 names another one; -1 lies before the start and 200000001 one
// microsecond past the end.
TEST_F(MprisCommands, SetPositionHoldsOnlyForTheCurrentSongAndItsLength) {
    player.loadSong(PlaybackState::Playing);
    const QDBusObjectPath current = mpris::trackId(player.song);
    mpris->SetPosition(QDBusObjectPath(QStringLiteral("/org/quavera/Quavera/Track/18")), 0);
    mpris->SetPosition(current, -1);
    mpris->SetPosition(current, 200000001);
    EXPECT_TRUE(player.calls.empty());
    // Half seconds must survive the change of units: 100.5 s at 44100 units a second is 4410000 +
    // 22050 = 4432050.
    mpris->SetPosition(current, 100500000);
    EXPECT_EQ(player.calls, Calls{"seekTo " + std::to_string(100 * 44100 + 22050)});
}

TEST_F(MprisCommands, VolumeIsClampedAndGoesThroughTheVolumeAction) {
    mpris->setVolume(0.5);
    mpris->setVolume(1.7);
    mpris->setVolume(-0.2);
    // Comparisons with NaN are false, so limiting to a range does not catch it; it needs a check
    // of its own to stay away from the player.
    mpris->setVolume(std::nan(""));
    EXPECT_EQ(player.calls, (Calls{"setVolumeLevel 0.500000", "setVolumeLevel 1.000000",
                                   "setVolumeLevel 0.000000"}));
}

TEST_F(MprisCommands, LoopStatusAndShuffleFollowTheButtons) {
    EXPECT_EQ(mpris->loopStatus(), QStringLiteral("None"));
    mpris->setLoopStatus(QStringLiteral("Playlist"));
    EXPECT_EQ(mpris->loopStatus(), QStringLiteral("Playlist"));
    // The player repeats lists, not single songs.
    mpris->setLoopStatus(QStringLiteral("Track"));
    // The calls below show "on" followed directly by "off", which proves that "Track" in between
    // asked nothing of the player.
    mpris->setLoopStatus(QStringLiteral("None"));
    mpris->setShuffle(true);
    EXPECT_TRUE(mpris->shuffle());
    EXPECT_EQ(player.calls, (Calls{"setRepeat on", "setRepeat off", "setShuffle on"}));
}

TEST_F(MprisCommands, MetadataNamesTheCurrentSong) {
    EXPECT_EQ(mpris->metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(),
              QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")));
    // Without a song the id is the only entry, so no empty title or zero length is shown.
    EXPECT_EQ(mpris->metadata().size(), 1);

    player.loadSong(PlaybackState::Playing);
    const QVariantMap m = mpris->metadata();
    EXPECT_EQ(m.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/quavera/Quavera/Track/17"));
    // The length comes from the loaded movie, 200 s, and not from the library's 230 s, which is
    // used at the end of this test.
    EXPECT_EQ(m.value(QStringLiteral("mpris:length")).toLongLong(), 200000000);
    EXPECT_EQ(m.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Dancing Queen"));
    EXPECT_EQ(m.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{"ABBA"});
    EXPECT_EQ(m.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Gold"));
    EXPECT_DOUBLE_EQ(m.value(QStringLiteral("xesam:userRating")).toDouble(), 0.8);
    // The file path becomes a URL, so the space in "a b.mp3" is written %20.
    EXPECT_EQ(m.value(QStringLiteral("xesam:url")).toString(),
              QStringLiteral("file:///music/a%20b.mp3"));

    // Without a movie the library's time stands for the length.
    player.scale = 0;
    // A time scale of 0 gives no usable movie length, so the library's 230 s is taken instead of
    // 0.
    EXPECT_EQ(mpris::length(player), 230000000);
}

// D-Bus allows only letters, digits and underscores between the slashes, so a minus sign has to be
// spelled out. The smallest 64-bit number is listed because its digits do not fit the type once
// the sign is taken off.
TEST(MprisTrackId, EveryTrackIdIsAValidObjectPath) {
    const struct {
        std::optional<std::int64_t> id;
        const char* path;
    } rows[] = {
        {0, "/org/quavera/Quavera/Track/0"},
        {-5, "/org/quavera/Quavera/Track/minus5"},
        {std::numeric_limits<std::int64_t>::min(),
         "/org/quavera/Quavera/Track/minus9223372036854775808"},
        {std::nullopt, "/org/quavera/Quavera/Track/unnumbered"},
    };
    for (const auto& row : rows) {
        SongInfo song;
        // A song that has no id is not the same as no song: it gets "unnumbered", and clients can
        // still tell that something is loaded.
        song.trackID = row.id;
        EXPECT_EQ(mpris::trackId(song).path(), QString::fromLatin1(row.path));
    }
}

TEST(MprisTime, MovieUnitsAndMicroseconds) {
    EXPECT_EQ(mpris::toMicroseconds(44100, 44100), 1000000);
    // 2147483647 * 1000000 / 8000 = 268435455875, so both the product and the result need 64 bits.
    EXPECT_EQ(mpris::toMicroseconds(std::numeric_limits<std::int32_t>::max(), 8000), 268435455875);
    // A scale of 0 must give 0 rather than a division by zero.
    EXPECT_EQ(mpris::toMicroseconds(100, 0), 0);
    EXPECT_EQ(mpris::toMovieTime(1500000, 48000), 72000);
    // Movie time is 32 bits wide. A time too large for it stops at the largest value instead of
    // wrapping, and the multiplication by 192000 must not overflow on the way.
    EXPECT_EQ(mpris::toMovieTime(std::numeric_limits<qint64>::max(), 192000),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(mpris::toMovieTime(-1, 44100), 0);
    EXPECT_EQ(mpris::toMovieTime(1000000, 0), 0);
}

TEST(MprisChanges, OnlyWhatDiffersIsAnnounced) {
    FakeMediaPlayer player;
    const QVariantMap before = mpris::signalledProperties(player);
    EXPECT_TRUE(mpris::changedProperties(before, mpris::signalledProperties(player)).isEmpty());
    player.loadSong(PlaybackState::Playing);
    player.vol = 0.25f;
    const QVariantMap changed =
        mpris::changedProperties(before, mpris::signalledProperties(player));
    // QVariantMap keeps its keys sorted, hence the alphabetical list. Position is absent although
    // the loaded song stands at 10 s.
    EXPECT_EQ(changed.keys(), (QStringList{"CanSeek", "Metadata", "PlaybackStatus", "Volume"}));
    EXPECT_EQ(changed.value(QStringLiteral("PlaybackStatus")).toString(),
              QStringLiteral("Playing"));
}

} // namespace quavera::test
