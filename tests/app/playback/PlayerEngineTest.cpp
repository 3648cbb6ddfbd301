// The player over the real audio engine, heard through the file output.
#include "app/playback/EngineMovies.h"
#include "platform/audio/FileOutput.h"
#include "platform/audio/NullOutput.h"
#include "tests/app/playback/PlayerTestFixture.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "tests/platform/audio/ManualOutput.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <thread>
#include <type_traits>
#include <utility>

namespace quavera::test {

namespace {

using namespace std::chrono_literals;

// The engine's movies, with a moment the test chooses: `afterNextCall` runs once, right after
// the player's next call into a movie has got its answer, as the output's own thread could.
class SteppedOpener final : public MovieOpener {
public:
    explicit SteppedOpener(MovieOpener& engine) : engine_(engine) {}
    // Defined below SteppedMovie, because it has to construct one and needs the complete type.
    std::unique_ptr<PlayerMovie> open(const std::string& path) override;
    int copyRecentSamples(float* out, int frames, int* rate) const override {
        return engine_.copyRecentSamples(out, frames, rate);
    }
    void fire() const {
        // The hook is emptied before it runs. It therefore runs once, and if it leads to another
        // call into a stepped movie, that call finds nothing left to run.
        if (auto once = std::exchange(afterNextCall, nullptr))
            once();
    }
    // Mutable because the movies hold the opener as const and also fire it from their const
    // methods, such as time and isDone.
    mutable std::function<void()> afterNextCall;

private:
    MovieOpener& engine_;
};

// Wraps a movie of the engine and passes each call on through then, which fires the opener's hook
// once the answer is there. That places the output's progress between two steps of the player, a
// moment that real threads would hit only by chance.
class SteppedMovie final : public PlayerMovie {
    template <class Call> auto then(Call call) const {
        // The answer is kept before the hook runs, so the player goes on with what was true before
        // the output moved. A void call has no value to keep and needs a branch of its own.
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            opener_.fire();
        } else {
            auto answer = call();
            opener_.fire();
            return answer;
        }
    }

public:
    SteppedMovie(std::unique_ptr<PlayerMovie> movie, const SteppedOpener& opener)
        : movie_(std::move(movie)), opener_(opener) {}
    void start() override {
        then([&] { movie_->start(); });
    }
    void stop() override {
        then([&] { movie_->stop(); });
    }
    void setVolume(float v) override {
        then([&] { movie_->setVolume(v); });
    }
    bool isDone() const override {
        return then([&] { return movie_->isDone(); });
    }
    int32_t time() const override {
        return then([&] { return movie_->time(); });
    }
    int32_t duration() const override {
        return then([&] { return movie_->duration(); });
    }
    int32_t timeScale() const override {
        return then([&] { return movie_->timeScale(); });
    }
    void setTime(int32_t t) override {
        then([&] { movie_->setTime(t); });
    }
    int userDataText(std::string_view type, std::string& text) const override {
        return then([&] { return movie_->userDataText(type, text); });
    }
    std::string tag(const std::string& key) const override {
        return then([&] { return movie_->tag(key); });
    }
    void setGain(float f) override {
        then([&] { movie_->setGain(f); });
    }
    bool setNextMovie(std::unique_ptr<PlayerMovie> next, double fade) override {
        // The engine has to be given its own movie and not the wrapper, so the inner one is taken
        // out and the empty wrapper is dropped on return. A null next, or a movie of another type,
        // is passed on as null.
        auto* stepped = dynamic_cast<SteppedMovie*>(next.get());
        return then([&] {
            return movie_->setNextMovie(stepped ? std::move(stepped->movie_) : nullptr, fade);
        });
    }
    std::unique_ptr<PlayerMovie> takeNextMovie() override {
        auto next = then([&] { return movie_->takeNextMovie(); });
        // Wrapped again, so that calls into the movie taken back also fire the hook. Null stays
        // null, which tells the player there was no next movie.
        return next ? std::make_unique<SteppedMovie>(std::move(next), opener_) : nullptr;
    }
    void setNextGain(float f) override {
        then([&] { movie_->setNextGain(f); });
    }
    bool handedOver() const override {
        return then([&] { return movie_->handedOver(); });
    }

private:
    std::unique_ptr<PlayerMovie> movie_;
    // The movies refer to the opener without owning it, so it has to outlive them.
    const SteppedOpener& opener_;
};

std::unique_ptr<PlayerMovie> SteppedOpener::open(const std::string& path) {
    auto movie = engine_.open(path);
    // A file the engine cannot open has to stay null, since a wrapper around nothing would look
    // like an opened song.
    return movie ? std::make_unique<SteppedMovie>(std::move(movie), *this) : nullptr;
}

// Runs the real player over the real engine. A test makes songs, puts them in the list with show,
// builds a player over the output it needs, lets it play and compares what was heard with the
// decoded files. The file output runs on its own and is followed by playOut, while with the manual
// output the test pulls each buffer and ticks in between.
class PlayerEngine : public ::testing::Test {
protected:
    // A short stereo tone at 44.1 kHz, different for every number.
    std::string makeSong(int number, const std::string& extension = "wav",
                         std::vector<std::string> tags = {}) {
        // The number picks both the file name and the pitch: number 1 gives 450 Hz and number 4
        // gives 900 Hz. Two songs in one test need different numbers, or the second would
        // overwrite the first. A song lasts 0.4 seconds, which is 17640 frames.
        const std::string wav = path("tone" + std::to_string(number) + ".wav");
        EXPECT_EQ(runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.4",
                           "sine", std::to_string(300 + 150 * number), "vol", "0.5"}),
                  0);
        // A plain WAV is used as sox wrote it. Other formats and tagged songs go through ffmpeg
        // into a file of their own.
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
        // The file is not looked at here, so a test can also list songs that do not exist.
        auto song = std::make_shared<SongObj>();
        song->properties().fpath = file;
        song->properties().name = name;
        return song;
    }
    void show(const SongList& songs) {
        records = songs;
        // The recorded table refuses rows beyond this count, so it has to change together with the
        // list.
        c.mainList.rows = int(records.size());
    }
    void makePlayer(std::unique_ptr<AudioOutput> output) {
        // The opener is made first because the player keeps using it. It also owns the output,
        // which therefore lives until movies is reset.
        movies = std::make_unique<EngineMovieOpener>(std::move(output));
        player = std::make_unique<Player>(c.outlets, records, *movies, songFiles);
    }
    void makeFilePlayer() {
        makePlayer(std::make_unique<FileOutput>(heard(), Pacing::AsFastAsAsked));
    }
    // A player over the engine whose output buffers the test pulls itself.
    ManualOutput& makeManualPlayer() {
        auto output = std::make_unique<ManualOutput>();
        // Taken before ownership moves on. The reference stays good until movies is reset or
        // replaced.
        ManualOutput& manual = *output;
        makePlayer(std::move(output));
        return manual;
    }
    // The same over movies that let the test act right after each call the player makes
    // into them (stepped->afterNextCall).
    ManualOutput& makeSteppedPlayer() {
        ManualOutput& output = makeManualPlayer();
        // The stepped opener works over the engine just made, and the player built on it replaces
        // the one that spoke to the engine directly. The output is the same in both cases.
        stepped = std::make_unique<SteppedOpener>(*movies);
        player = std::make_unique<Player>(c.outlets, records, *stepped, songFiles);
        return output;
    }
    std::string heard() const { return path("heard.wav"); }
    // Ticks as the timer would until the player stops of itself.
    void playOut() {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // While the player looks for a playable song it is not playing, so both states keep the
        // loop going. Stopping at the first would end the wait before the search had its answer.
        while ((player->playing() || player->isLookingForASong()) &&
               std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(); // the file check answers through the event loop
            player->tick();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_FALSE(player->playing()) << "the list did not play out";
    }
    Samples heardSamples() {
        // The player goes first because it holds movies of the engine. Resetting the engine then
        // closes the output, and only after that is the file read. The player is gone afterwards,
        // so a test has to check its state before calling this.
        player.reset();
        movies.reset();
        return readWav(heard()).samples;
    }
    static Samples joined(const std::vector<std::string>& files) {
        Samples all;
        for (const auto& file : files) {
            const Samples one = decodeAll(file);
            // The result takes the format of the last file, so the files given here should share
            // one format. The samples are simply put one after another.
            all.format = one.format;
            all.data.insert(all.data.end(), one.data.begin(), one.data.end());
        }
        return all;
    }

    QTemporaryDir dir;
    RecordedOutlets c;
    SongList records;
    std::unique_ptr<EngineMovieOpener> movies;
    QObject receiver;
    // The file check hands back its answers through this function. They are queued as events for
    // the receiver and so wait until the test processes events, as playOut does.
    DiskSongFileCheck songFiles{[this](std::function<void()> work) {
        QMetaObject::invokeMethod(&receiver, std::move(work), Qt::QueuedConnection);
    }};
    std::unique_ptr<SteppedOpener> stepped;
    // Declared last and so destroyed first, while the openers, the file check and the controls it
    // uses still exist.
    std::unique_ptr<Player> player;
};

TEST_F(PlayerEngine, ListPlaysOutSongAfterSongAndStopsAfterTheLast) {
    const std::vector<std::string> files{makeSong(1), makeSong(2, "flac"), makeSong(3, "wav")};
    show({songAt(files[0], "One"), songAt(files[1], "Two"), songAt(files[2], "Three")});
    makeFilePlayer();
    player->play_pause();
    playOut();
    EXPECT_EQ(player->tickTimer(), nullptr);
    // After the end of the list the player still names the last song, although it no longer plays
    // or ticks.
    EXPECT_EQ(player->song(), records[2]);
    EXPECT_EQ(c.songText.text, "Three");
    const Samples expected = joined(files);
    const Samples got = heardSamples();
    EXPECT_EQ(got.format, (AudioFormat{44100, 2}));
    // Three songs of 17640 frames make 52920. The length is checked first, so a gap or a lost
    // buffer is reported as such before the samples are compared.
    ASSERT_EQ(got.frames(), expected.frames());
    EXPECT_EQ(got.data, expected.data);
}

TEST_F(PlayerEngine, SongThatCannotBeOpenedIsPassedOver) {
    const std::vector<std::string> files{makeSong(1), makeSong(2)};
    show({songAt(files[0], "One"), songAt(path("missing.wav"), "Gone"), songAt(files[1], "Two")});
    makeFilePlayer();
    player->play_pause();
    playOut();
    // The missing song leaves no silence behind: the two real songs follow each other as if it
    // were not in the list.
    EXPECT_EQ(heardSamples().data, joined(files).data);
}

TEST_F(PlayerEngine, StoredVolumeIsHeard) {
    const std::string file = makeSong(4);
    show({songAt(file, "Four")});
    makeFilePlayer();
    // The volume is set before anything is open, so the player has to keep it and give it to the
    // movie it opens later.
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
    // The slider counts sample frames, so 8820 is 0.2 seconds, the middle of the song. The player
    // reads the slider in setMovieTime, and the clock shows the new place although playback is
    // paused.
    c.slider.value = 8820;
    player->setMovieTime();
    EXPECT_EQ(player->movieTime(), 8820);
    player->tick();
    // The second slider follows at the next tick, and the seek does not end the pause.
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
    // The literal is split because a hexadecimal escape takes in all hex digits that follow it.
    // The A of ART would become part of the escape, and so would the a and b of alb below, while
    // the n of nam ends it.
    EXPECT_EQ(Player::GetField("\xC2\xA9"
                               "ART",
                               movie),
              "The Quavers");
    // The file has no album tag, and a missing field reads as an empty string.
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
    // A gain of -6.02 dB is a factor of about 0.50003 and not exactly one half. On a tone with a
    // peak of 0.5 the difference is below 0.00002, well inside the tolerance.
    for (size_t i = 0; i < got.data.size(); ++i)
        ASSERT_NEAR(got.data[i], expected.data[i] * 0.5f, 1e-4f) << "sample " << i;
}

struct HeardOrder : PlayStatsListener {
    std::vector<std::string> played;
    // Keeps the paths in the order the player reports them, which is how a test learns the order
    // that shuffle drew.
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
    player->setShuffle(true);
    player->play_pause();
    playOut();
    ASSERT_EQ(order.played.size(), 4u);
    // Four reports with four different paths mean that each song was played once.
    EXPECT_EQ(std::set<std::string>(order.played.begin(), order.played.end()).size(), 4u);
    // The order is random, so the expected sound is built from the reported one. This also proves
    // that the reports match what was heard.
    EXPECT_EQ(heardSamples().data, joined(order.played).data);
}

TEST_F(PlayerEngine, ListKeepsPlayingFromWhereItStartedAfterTheShownListChanges) {
    const std::vector<std::string> files{makeSong(20), makeSong(21), makeSong(22)};
    show({songAt(files[0], "A"), songAt(files[1], "B"), songAt(files[2], "C")});
    makeFilePlayer();
    player->play_pause();
    // The shown list is replaced while the first song plays. The player has to go on with the list
    // it started from, so the song added here must not be heard.
    show({songAt(makeSong(23), "Other")});
    playOut();
    EXPECT_EQ(heardSamples().data, joined(files).data);
}

TEST_F(PlayerEngine, ListOfMissingFilesStopsAfterOnePass) {
    show({songAt(path("gone1.wav"), "Gone 1"), songAt(path("gone2.wav"), "Gone 2")});
    makeFilePlayer();
    player->play_pause();
    EXPECT_FALSE(player->playing());
    // Pressing play on a missing song names that song and stops there, without moving on to the
    // next.
    EXPECT_EQ(c.notice.song, "Gone 1");
    player->nextSong();
    // The search for a present file answers through the event loop, so the outcome can be checked
    // only after events have been processed.
    playOut();
    EXPECT_TRUE(player->foundNothingPlayable());
    // An empty name means the notice is about the whole list and no longer about one song.
    EXPECT_EQ(c.notice.song, "");
    EXPECT_EQ(c.notice.why, Unplayable::FileMissing);
}

// At the end of a shuffled order with repeat the next order is drawn ahead, so its first
// song is lined up and joins like any other: every buffer that spans a join comes back full.
TEST_F(PlayerEngine, ShuffleWithRepeatJoinsGaplesslyIntoTheNextOrder) {
    SongList songs;
    for (int i = 0; i < 3; ++i)
        songs.push_back(songAt(makeSong(30 + i), "Song " + std::to_string(i)));
    show(songs);
    ManualOutput& output = makeManualPlayer();
    player->setShuffle(true);
    player->setRepeat(true);
    player->play_pause();
    std::vector<std::string> order{player->song()->properties().fpath};
    Samples heard{{44100, 2}, {}};
    // Nine songs of 17640 frames end at frame 158760, so the tenth should begin within the 159th
    // buffer. The limit of 400 buffers only keeps a player that is stuck on one song from looping
    // forever.
    for (int buffer = 0; buffer < 400 && order.size() <= 9; ++buffer) {
        const Samples one = output.play(1000, 1000);
        // A buffer that comes back short means the next song was not lined up when the previous
        // one ended.
        ASSERT_EQ(one.frames(), 1000) << "a hole after song " << order.size();
        heard.data.insert(heard.data.end(), one.data.begin(), one.data.end());
        player->tick();
        // A new song is recognised by its path, so a song that followed itself would go unseen,
        // and the passes below would then not add up.
        if (player->song()->properties().fpath != order.back())
            order.push_back(player->song()->properties().fpath);
    }
    // Ten songs are three complete orders and the first song of a fourth, so three joins from one
    // order into the next have been crossed.
    ASSERT_EQ(order.size(), 10u);
    for (size_t pass = 0; pass < 3; ++pass) {
        // Each pass looks at its own three entries, 0 to 2, 3 to 5 and 6 to 8, and needs three
        // different songs among them.
        EXPECT_EQ(std::set<std::string>(order.begin() + long(3 * pass),
                                        order.begin() + long(3 * pass + 3))
                      .size(),
                  3u)
            << "pass " << pass;
    }
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_NE(order[i], order[i - 1]) << "at " << i;
    Samples expected = joined(order);
    // The loop stops shortly after the tenth song begins, so the expected sound is cut to the
    // length that was pulled.
    expected.data.resize(heard.data.size());
    EXPECT_EQ(heard.data, expected.data);
}

// A song lined up in Up Next while the first song plays is heard right after it, joined as
// exactly as the songs of the list, and then the list goes on from its second song.
TEST_F(PlayerEngine, QueuedSongJoinsGaplesslyAndThenTheListGoesOn) {
    const std::vector<std::string> files{makeSong(60), makeSong(61, "flac"), makeSong(62),
                                         makeSong(63, "flac")};
    show({songAt(files[0], "First"), songAt(files[1], "Second"), songAt(files[2], "Third")});
    ManualOutput& output = makeManualPlayer();
    player->play_pause();
    // Moves into the first song, so the queue changes while a following song from the list may
    // already be lined up.
    ASSERT_EQ(output.play(1000, 1000).frames(), 1000);
    player->queue().playLater({songAt(files[3], "Queued")});
    player->tick();
    const Samples expected = joined({files[0], files[3], files[1], files[2]});
    Samples heard = expected;
    // Fills in the 1000 frames pulled above, which are 2000 samples in stereo, so that the loop
    // goes on at the right place.
    heard.data.assign(expected.data.begin(), expected.data.begin() + 1000 * 2);
    std::vector<std::string> order{"First"};
    while (heard.frames() < expected.frames()) {
        // The four songs have 70560 frames together, so the last request is for 560.
        const int64_t asked = std::min<int64_t>(1000, expected.frames() - heard.frames());
        const Samples one = output.play(asked, 1000);
        ASSERT_EQ(one.frames(), asked) << "a hole after " << order.back();
        heard.data.insert(heard.data.end(), one.data.begin(), one.data.end());
        player->tick();
        if (player->song()->properties().name != order.back())
            order.push_back(player->song()->properties().name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Queued", "Second", "Third"}));
    EXPECT_EQ(heard.data, expected.data);
    // Asks for more after the last song and has to get nothing, so neither the queued song nor the
    // list may start again.
    EXPECT_EQ(output.play(1000).frames(), 0) << "something played after the list";
}

// New loudness settings reach the song lined up to follow where it is: the output taking
// over to it just as the player re-gains it loses nothing, and the new gain is heard in it.
TEST_F(PlayerEngine, ChangeOfLoudnessAtTheHandOverKeepsTheNextSong) {
    const std::vector<std::string> files{makeSong(40, "flac", {"REPLAYGAIN_TRACK_GAIN=-6.02 dB"}),
                                         makeSong(41, "flac", {"REPLAYGAIN_TRACK_GAIN=-6.02 dB"})};
    show({songAt(files[0], "First"), songAt(files[1], "Second")});
    ManualOutput& output = makeSteppedPlayer();
    player->play_pause();
    const Samples first = decodeAll(files[0]);
    const Samples second = decodeAll(files[1]);
    // Leaves 500 frames of the first song, so the next buffer of 1000 has to cross into the
    // second.
    ASSERT_EQ(output.play(first.frames() - 500).frames(), first.frames() - 500);
    Samples across;
    // Runs inside setLoudnessSettings, just after the player's first call into a movie. The output
    // crosses the join there, while the player still believes that the first song is playing.
    stepped->afterNextCall = [&] { across = output.play(1000); };
    player->setLoudnessSettings({LoudnessMode::Off, 0.0, 0.0});
    // If the hook never ran, or the second song had been taken away, this buffer would be empty or
    // short.
    ASSERT_EQ(across.frames(), 1000) << "the output did not take over at that moment";
    for (int64_t i = 0; i < 1000 * 2; ++i) {
        // The index counts single samples, two per frame, so the join lies at 1000. Both sides are
        // expected at the old gain of about one half, as the new one has not been heard yet.
        const float expected = i < 500 * 2 ? first.data[size_t((first.frames() - 500) * 2 + i)]
                                           : second.data[size_t(i - 500 * 2)];
        ASSERT_NEAR(across.data[size_t(i)], expected * 0.5f, 1e-4f) << "sample " << i;
    }
    player->tick();
    EXPECT_EQ(player->song(), records[1]);
    output.play(1000); // the gain ramps up across one buffer
    const Samples rest = output.play(second.frames());
    // Of the second song 500 frames went into the crossing buffer and 1000 into the ramp, so 16140
    // of its 17640 are left.
    ASSERT_EQ(rest.frames(), second.frames() - 1500) << "the second song was cut short";
    // With loudness off the gain is 1, so the rest has to equal the decoded file exactly.
    EXPECT_EQ(maxDifference(rest, 0, second, 1500, rest.frames()), 0.0f);
}

// Taking a song that does not come next out of the playing list lines up what comes next
// again; the output taking over at that moment keeps the song it took over to.
TEST_F(PlayerEngine, RemovingASongAtTheHandOverKeepsTheNextSongJoined) {
    const std::vector<std::string> files{makeSong(50), makeSong(51), makeSong(52)};
    show({songAt(files[0], "First"), songAt(files[1], "Second"), songAt(files[2], "Third")});
    ManualOutput& output = makeSteppedPlayer();
    player->play_pause();
    const Samples first = decodeAll(files[0]);
    const Samples second = decodeAll(files[1]);
    ASSERT_EQ(output.play(first.frames() - 500).frames(), first.frames() - 500);
    Samples across;
    // As the player lines up the second song again after the removal, the output already takes
    // over to it. A player that replaced the next movie without noticing would cut it off or start
    // it twice.
    stepped->afterNextCall = [&] { across = output.play(1000); };
    player->removeFromPlayingList({records[2]});
    ASSERT_EQ(across.frames(), 1000) << "a hole at the join";
    // The first 500 frames of the buffer are the end of the first song, and the next check finds
    // the start of the second right behind them.
    EXPECT_EQ(maxDifference(across, 0, first, first.frames() - 500, 500), 0.0f);
    EXPECT_EQ(maxDifference(across, 500, second, 0, 500), 0.0f);
    player->tick();
    EXPECT_EQ(player->song(), records[1]);
    const Samples rest = output.play(second.frames());
    // The crossing buffer used 500 frames of the second song, so 17140 remain.
    ASSERT_EQ(rest.frames(), second.frames() - 500) << "the second song was cut short";
    EXPECT_EQ(maxDifference(rest, 0, second, 500, rest.frames()), 0.0f);
    player->tick();
    EXPECT_FALSE(player->playing()) << "the removed song came next";
}

// Songs long enough to fade for a second: tones of their own length and pitch on one album
// (tracks in order) or each on their own.
class PlayerCrossfade : public PlayerEngine {
protected:
    // The two sine tones go to the two channels, so song 1 has 290 Hz on the left and 330 Hz on
    // the right. A song mixed in at the wrong place or with its channels swapped then shows up in
    // the comparison.
    std::string makeLongSong(int number, double seconds, const std::string& extension) {
        const std::string wav = path("long" + std::to_string(number) + ".wav");
        EXPECT_EQ(runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth",
                           std::to_string(seconds), "sine", std::to_string(200 + 90 * number),
                           "sine", std::to_string(260 + 70 * number), "vol", "0.6"}),
                  0);
        if (extension == "wav")
            return wav;
        const std::string out = path("long" + std::to_string(number) + "." + extension);
        EXPECT_EQ(runTool({"ffmpeg", "-v", "quiet", "-y", "-i", wav, out}), 0);
        return out;
    }
    SongRef albumSong(const std::string& file, const std::string& name, const std::string& album,
                      int track) {
        SongRef song = songAt(file, name);
        song->properties().album = album;
        // The artist is the same for all songs, so the tests differ only in album and track.
        song->properties().artist = "Artist";
        song->properties().trackNumber = Number(track);
        return song;
    }
    // The songs as a crossfade of `fade` frames should make them: each song's last frames
    // under the next one's first, everything else as decoded.
    static Samples crossfaded(const std::vector<std::string>& files, int64_t fade) {
        Samples all = decodeAll(files.front());
        for (size_t i = 1; i < files.size(); ++i)
            all = test::crossfaded(all, decodeAll(files[i]), fade);
        return all;
    }
    // Plays the list out buffer by buffer, the tick in between as the timer would; the
    // names of the songs as they were shown go to `shown`.
    Samples playWithCrossfade(int seconds, std::vector<std::string>& shown,
                              const std::function<void()>& beforeStart = {}) {
        ManualOutput& output = makeManualPlayer();
        player->setCrossfadeSettings({seconds, true, false});
        if (beforeStart)
            beforeStart();
        player->play_pause();
        Samples heard{AudioFormat{44100, 2}, {}};
        shown = {player->song()->properties().name};
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (player->playing() && std::chrono::steady_clock::now() < deadline) {
            // The last buffer may come back short, and what it holds is kept. Holes are not
            // checked here; they would show in the comparison with the expected samples.
            const Samples one = output.play(1000, 1000);
            heard.data.insert(heard.data.end(), one.data.begin(), one.data.end());
            player->tick();
            if (player->song()->properties().name != shown.back())
                shown.push_back(player->song()->properties().name);
        }
        EXPECT_FALSE(player->playing()) << "the list did not play out";
        return heard;
    }
    static void expectHeard(const Samples& heard, const Samples& expected) {
        ASSERT_EQ(heard.frames(), expected.frames());
        // Fading multiplies and adds floats, so the result may differ slightly from the expected
        // mix.
        EXPECT_LT(maxDifference(heard, 0, expected, 0, expected.frames()), 1e-4f);
    }
};

TEST_F(PlayerCrossfade, SongsOfThreeAlbumsOverlapByTheFadeAndLoseNoSample) {
    const std::vector<std::string> files{makeLongSong(1, 2.5, "wav"), makeLongSong(2, 2.2, "flac"),
                                         makeLongSong(3, 3.0, "wav")};
    // The track numbers run on from one song to the next, so it is the change of album that calls
    // for the fade.
    show({albumSong(files[0], "One", "North", 1), albumSong(files[1], "Two", "East", 2),
          albumSong(files[2], "Three", "South", 3)});
    std::vector<std::string> shown;
    const Samples heard = playWithCrossfade(1, shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"One", "Two", "Three"}));
    // The songs last 7.7 seconds together and the two fades of one second each overlap, which
    // leaves 5.7 seconds or 251370 frames.
    EXPECT_EQ(heard.frames(), int64_t((2.5 + 2.2 + 3.0 - 2.0) * 44100));
    expectHeard(heard, crossfaded(files, 44100));
}

TEST_F(PlayerCrossfade, SongsOfOneAlbumJoinGaplessly) {
    const std::vector<std::string> files{makeLongSong(1, 2.5, "wav"), makeLongSong(2, 2.2, "flac"),
                                         makeLongSong(3, 3.0, "wav")};
    show({albumSong(files[0], "One", "West", 1), albumSong(files[1], "Two", "West", 2),
          albumSong(files[2], "Three", "West", 3)});
    std::vector<std::string> shown;
    // The same one-second fade is set, but consecutive tracks of one album are joined as they are.
    // Nothing is mixed, so the samples have to match exactly over the full 7.7 seconds.
    EXPECT_EQ(playWithCrossfade(1, shown).data, joined(files).data);
}

TEST_F(PlayerCrossfade, QueuedSongFadesInNextAndThenTheListGoesOn) {
    const std::vector<std::string> files{makeLongSong(1, 2.5, "wav"), makeLongSong(2, 2.2, "flac"),
                                         makeLongSong(4, 2.6, "flac")};
    show({albumSong(files[0], "One", "North", 1), albumSong(files[1], "Two", "East", 2)});
    std::vector<std::string> shown;
    const Samples heard = playWithCrossfade(1, shown, [this, &files] {
        // Goes through the callback because the player is only built inside playWithCrossfade.
        player->queue().playLater({albumSong(files[2], "Queued", "West", 7)});
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"One", "Queued", "Two"}));
    // The queued song is faded on both sides, against One before it and Two after it, so the files
    // are mixed in the order heard and not in that of the list.
    expectHeard(heard, crossfaded({files[0], files[2], files[1]}, 44100));
}

} // namespace

} // namespace quavera::test
