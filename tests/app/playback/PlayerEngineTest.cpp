// The player over the real audio engine, heard through the file output.
#include "app/playback/EngineMovies.h"
#include "platform/audio/FileOutput.h"
#include "platform/audio/NullOutput.h"
#include "tests/app/playback/PlayerTestFixture.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <QTemporaryDir>
#include <chrono>
#include <set>
#include <thread>

namespace quavera::test {

namespace {

using namespace std::chrono_literals;

class PlayerEngine : public ::testing::Test {
protected:
    // A short stereo tone at 44.1 kHz, different for every number.
    std::string makeSong(int number, const std::string& extension = "wav",
                         std::vector<std::string> tags = {}) {
        const std::string wav = path("tone" + std::to_string(number) + ".wav");
        EXPECT_EQ(runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.4",
                           "sine", std::to_string(300 + 150 * number), "vol", "0.5"}),
                  0);
        if (extension == "wav" && tags.empty())
            return wav;
        const std::string out = path("song" + std::to_string(number) + "." + extension);
        std::vector<std::string> argv{"ffmpeg", "-v", "quiet", "-y", "-i", wav};
        for (const auto& tag : tags)
            argv.insert(argv.end(), {"-metadata", tag});
        argv.push_back(out);
        EXPECT_EQ(runTool(argv), 0);
        return out;
    }
    std::string path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    SongRef songAt(const std::string& file, const std::string& name) {
        auto song = std::make_shared<SongObj>();
        song->properties().fpath = file;
        song->properties().name = name;
        return song;
    }
    void show(const SongList& songs) {
        records = songs;
        c.mainList.rows = int(records.size());
    }
    void makePlayer(std::unique_ptr<AudioOutput> output) {
        movies = std::make_unique<EngineMovieOpener>(std::move(output));
        player = std::make_unique<Player>(c.outlets, records, *movies, decoder);
    }
    void makeFilePlayer() {
        makePlayer(std::make_unique<FileOutput>(heard(), Pacing::AsFastAsAsked));
    }
    std::string heard() const { return path("heard.wav"); }
    // Ticks as the timer would until the player stops of itself.
    void playOut() {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (player->playing() && std::chrono::steady_clock::now() < deadline) {
            player->tick();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_FALSE(player->playing()) << "the list did not play out";
    }
    Samples heardSamples() {
        player.reset();
        movies.reset();
        return readWav(heard()).samples;
    }
    static Samples joined(const std::vector<std::string>& files) {
        Samples all;
        for (const auto& file : files) {
            const Samples one = decodeAll(file);
            all.format = one.format;
            all.data.insert(all.data.end(), one.data.begin(), one.data.end());
        }
        return all;
    }

    QTemporaryDir dir;
    RecordedOutlets c;
    SongList records;
    std::unique_ptr<EngineMovieOpener> movies;
    RecordedDecoder decoder;
    std::unique_ptr<Player> player;
};

TEST_F(PlayerEngine, ListPlaysOutSongAfterSongAndStopsAfterTheLast) {
    const std::vector<std::string> files{makeSong(1), makeSong(2, "flac"), makeSong(3, "wav")};
    show({songAt(files[0], "One"), songAt(files[1], "Two"), songAt(files[2], "Three")});
    makeFilePlayer();
    player->play_pause();
    playOut();
    EXPECT_EQ(player->tickTimer(), nullptr);
    EXPECT_EQ(player->song(), records[2]);
    EXPECT_EQ(c.songText.text, "Three");
    const Samples expected = joined(files);
    const Samples got = heardSamples();
    EXPECT_EQ(got.format, (AudioFormat{44100, 2}));
    ASSERT_EQ(got.frames(), expected.frames());
    EXPECT_EQ(got.data, expected.data);
}

TEST_F(PlayerEngine, SongThatCannotBeOpenedIsPassedOver) {
    const std::vector<std::string> files{makeSong(1), makeSong(2)};
    show({songAt(files[0], "One"), songAt(path("missing.wav"), "Gone"), songAt(files[1], "Two")});
    makeFilePlayer();
    player->play_pause();
    playOut();
    EXPECT_EQ(heardSamples().data, joined(files).data);
}

TEST_F(PlayerEngine, StoredVolumeIsHeard) {
    const std::string file = makeSong(4);
    show({songAt(file, "Four")});
    makeFilePlayer();
    player->setVolumeLevel(0.5f);
    player->play_pause();
    playOut();
    Samples expected = decodeAll(file);
    for (float& sample : expected.data)
        sample *= 0.5f;
    EXPECT_EQ(heardSamples().data, expected.data);
}

TEST_F(PlayerEngine, TimeAndDurationInSampleFramesAndSeekingTakesEffectAtOnce) {
    const std::string file = makeSong(5);
    show({songAt(file, "Five")});
    makePlayer(std::make_unique<NullOutput>(Pacing::RealTime));
    player->play_pause();
    player->play_pause(); // paused, so the clock stands still
    EXPECT_EQ(player->timeScale(), 44100);
    EXPECT_EQ(player->movieDuration(), int32_t(0.4 * 44100));
    EXPECT_EQ(c.slider.maximum, 0.4 * 44100);
    c.slider.value = 8820;
    player->setMovieTime();
    EXPECT_EQ(player->movieTime(), 8820);
    player->tick();
    EXPECT_EQ(c.sliderM.value, 8820);
    EXPECT_TRUE(player->paused());
}

TEST_F(PlayerEngine, GetFieldReadsTheOpenFilesTags) {
    const std::string file = makeSong(6, "flac", {"title=Morning Light", "artist=The Quavers"});
    show({songAt(file, "Six")});
    makePlayer(std::make_unique<NullOutput>(Pacing::RealTime));
    player->play_pause();
    const PlayerMovie* movie = player->movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(Player::GetField("\xC2\xA9nam", movie), "Morning Light");
    EXPECT_EQ(Player::GetField("\xC2\xA9"
                               "ART",
                               movie),
              "The Quavers");
    EXPECT_EQ(Player::GetField("\xC2\xA9"
                               "alb",
                               movie),
              "");
}

TEST_F(PlayerEngine, ReplayGainOfMinus6dBHalvesTheSamples) {
    const std::string file = makeSong(7, "flac", {"REPLAYGAIN_TRACK_GAIN=-6.02 dB"});
    show({songAt(file, "Seven")});
    makeFilePlayer();
    player->play_pause();
    playOut();
    const Samples expected = decodeAll(file);
    const Samples got = heardSamples();
    ASSERT_EQ(got.frames(), expected.frames());
    for (size_t i = 0; i < got.data.size(); ++i)
        ASSERT_NEAR(got.data[i], expected.data[i] * 0.5f, 1e-4f) << "sample " << i;
}

struct HeardOrder : PlayStatsListener {
    std::vector<std::string> played;
    void songPlayed(const SongRef& song) override { played.push_back(song->properties().fpath); }
    void songSkipped(const SongRef&) override {}
};

TEST_F(PlayerEngine, ShuffledListIsHeardOnceEachSongAfterSong) {
    std::vector<std::string> files;
    SongList songs;
    for (int i = 0; i < 4; ++i) {
        files.push_back(makeSong(10 + i));
        songs.push_back(songAt(files.back(), "Song " + std::to_string(i)));
    }
    show(songs);
    makeFilePlayer();
    HeardOrder order;
    player->setPlayStatsListener(&order);
    c.bShuffle.on = 1;
    player->play_pause();
    playOut();
    ASSERT_EQ(order.played.size(), 4u);
    EXPECT_EQ(std::set<std::string>(order.played.begin(), order.played.end()).size(), 4u);
    EXPECT_EQ(heardSamples().data, joined(order.played).data);
}

TEST_F(PlayerEngine, ListKeepsPlayingFromWhereItStartedAfterTheShownListChanges) {
    const std::vector<std::string> files{makeSong(20), makeSong(21), makeSong(22)};
    show({songAt(files[0], "A"), songAt(files[1], "B"), songAt(files[2], "C")});
    makeFilePlayer();
    player->play_pause();
    show({songAt(makeSong(23), "Other")});
    playOut();
    EXPECT_EQ(heardSamples().data, joined(files).data);
}

TEST_F(PlayerEngine, ListOfMissingFilesStopsAfterOnePass) {
    show({songAt(path("gone1.wav"), "Gone 1"), songAt(path("gone2.wav"), "Gone 2")});
    makeFilePlayer();
    player->play_pause();
    EXPECT_FALSE(player->playing());
    EXPECT_TRUE(player->foundNothingPlayable());
    EXPECT_EQ(c.songText.text, "No song of this list can be played");
}

} // namespace

} // namespace quavera::test
