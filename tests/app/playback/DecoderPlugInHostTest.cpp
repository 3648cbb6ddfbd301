// The decoder plug-in host: where it looks, what it says when the plug-in is
// missing or unusable, and what ends up in the temporary file the player opens.
#include "app/playback/DecoderPlugInHost.h"

#include "app/playback/EngineMovies.h"
#include "platform/audio/FileOutput.h"
#include "platform/audio/Movie.h"
#include "platform/audio/PcmStreamReader.h"
#include "tests/app/playback/PlayerTestFixture.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "tests/platform/audio/CutAlbum.h"
#include "tests/platform/audio/ManualOutput.h"
#include "tests/platform/audio/PrivatePulseServer.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace quavera::test {

namespace {

namespace fs = std::filesystem;

// Counts the entries of the process's descriptor folder, which exists on Linux. The iterator holds
// a descriptor of its own while it counts, so the number is one too high each time; two counts can
// be compared with each other, but a single one is no exact figure.
int openDescriptors() {
    return int(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A null array means the variable was not set at all, and an empty one that it was set to nothing,
// so the two are put back differently.
void restore(const char* name, const QByteArray& value) {
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// Base of the tests here. Each test gets a fresh scratch folder, points the environment into it,
// makes songs with external tools and lets a host decode them. The environment belongs to the
// whole process, so what SetUp changes TearDown has to put back, or later tests would inherit it.
class PlugInHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        qputenv("QUAVERA_TEMP_DIR", path("private").toUtf8());
        // A set variable wins over the folder beside the application, so a value inherited from
        // the shell would send the hosts here to other plug-ins.
        qunsetenv(DecoderPlugInHost::kFolderVariable);
    }
    void TearDown() override {
        restore("QUAVERA_TEMP_DIR", savedTempDir);
        restore(DecoderPlugInHost::kFolderVariable, savedFolder);
    }
    QString path(const QString& name) const { return scratch.filePath(name); }
    std::string file(const std::string& name) const {
        return path(QString::fromStdString(name)).toStdString();
    }
    // A stereo tone and its TTA encoding, made by our own encoder; returns the WAV.
    std::string makeSong(const std::string& name, const char* seconds, int hz) {
        // The WAV stays beside its encoding as the reference that decoded samples are compared
        // with. The checks are EXPECT because ASSERT can only be used in functions that return
        // void.
        const std::string wav = file(name + ".wav");
        EXPECT_EQ(runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", seconds,
                           "sine", std::to_string(hz), "vol", "0.5"}),
                  0);
        EXPECT_EQ(runTool({TTA_ENCODER, wav, file(name + ".tta")}), 0);
        return wav;
    }
    // The host of the application built beside the plug-in.
    static DecoderPlugInHost builtHost() {
        return DecoderPlugInHost(AppBundle(QStringLiteral(QUAVERA_APP_DIR)));
    }
    // An application in the scratch folder, with whatever Decoders folder a test makes.
    DecoderPlugInHost scratchHost() const {
        // Nothing creates this application or its folders: a test that wants a Decoders folder
        // makes it under Player, and one that does not gets the case of the missing folder.
        return DecoderPlugInHost(AppBundle(path(QStringLiteral("Player/Quavera.app"))));
    }
    static std::string decoded() { return DecoderPlugInHost::temporaryFile(); }
    // Leaves text that is no sound in the place of the decoded song, so a test can tell whether a
    // launch emptied the file, filled it or left it alone.
    static void writeStale() { std::ofstream(decoded()) << "an earlier song"; }
    void expectAlert(const char* title, const char* message) const {
        // Exactly one alert is expected, and the assertion also guards the indexing below. It
        // returns from this helper alone, so the calling test still runs its remaining checks.
        ASSERT_EQ(dialogs.alerts.size(), 1u);
        EXPECT_EQ(dialogs.alerts[0].messageText, QString::fromLatin1(title));
        EXPECT_EQ(dialogs.alerts[0].informativeText, QString::fromLatin1(message));
        EXPECT_EQ(dialogs.alerts[0].buttons, QStringList{QStringLiteral("Close")});
    }

    QTemporaryDir scratch;
    ScriptedDialogs dialogs;
    // These two are read when the fixture is constructed, which comes before SetUp, so they hold
    // the values from before the test touched anything.
    const QByteArray savedTempDir = qgetenv("QUAVERA_TEMP_DIR");
    const QByteArray savedFolder = qgetenv(DecoderPlugInHost::kFolderVariable);
};

TEST_F(PlugInHost, LooksInTheDecodersFolderBesideTheApplication) {
    const DecoderPlugInHost host(AppBundle(QStringLiteral("/Users/Shared/Player/Quavera.app")));
    EXPECT_EQ(host.plugInPath(QStringLiteral("Ardelio")),
              QStringLiteral("/Users/Shared/Player/Decoders/Ardelio.bundle"));
    // The same host is asked again after the variable is set, so the folder has to be worked out
    // at each call and not fixed in the constructor. The variable names the Decoders folder
    // itself, without the application's path in front.
    qputenv(DecoderPlugInHost::kFolderVariable, "/opt/quavera/decoders");
    EXPECT_EQ(host.plugInPath(QStringLiteral("Ardelio")),
              QStringLiteral("/opt/quavera/decoders/Ardelio.bundle"));
}

TEST_F(PlugInHost, NoDecodersFolderSaysTheDecompressorIsNotFound) {
    const std::string wav = makeSong("song", "0.5", 440);
    writeStale();
    scratchHost().LaunchPlugIn(QStringLiteral("Ardelio"), file("song.tta"));
    expectAlert("Can't launch decompressor", "Decompressor not fount");
    EXPECT_EQ(fs::file_size(decoded()), 0u); // the earlier song does not play instead
}

TEST_F(PlugInHost, FolderWithoutLoadableCodeCannotBeLoaded) {
    // The bundle is an empty folder: it is found, so the alert differs from the one for a missing
    // Decoders folder, but it holds nothing to load. No song is made, because the plug-in fails
    // before one matters.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Player/Decoders/Ardelio.bundle"))));
    scratchHost().LaunchPlugIn(QStringLiteral("Ardelio"), file("song.tta"));
    expectAlert("Cannot load decompressor", "An unexpected error occured.");
}

TEST_F(PlugInHost, BundleOfAnotherAbiVersionCannotBeLoaded) {
    // The variable leads the scratch host to a folder of test plug-ins, so it does not matter that
    // the application has no Decoders folder beside it.
    qputenv(DecoderPlugInHost::kFolderVariable, WRONG_ABI_DECODERS);
    const std::string wav = makeSong("song", "0.5", 440);
    writeStale();
    scratchHost().LaunchPlugIn(QStringLiteral("WrongAbi"), file("song.tta"));
    expectAlert("Cannot load decompressor", "An unexpected error occured.");
    // A refused plug-in has to leave the file empty too, or the player could open the stale
    // contents as if they were this song.
    EXPECT_EQ(fs::file_size(decoded()), 0u);
}

TEST_F(PlugInHost, DecodesTheSongIntoTheTemporaryFileAndClosesItsStream) {
    // At 44.1 kHz this is 66150 sample frames, more than one TTA frame of 46080, so the decoder
    // has to go on into a second, shorter frame.
    const std::string wav = makeSong("song", "1.5", 440);
    // Taken after the tools have run and compared straight after the launch, before the test opens
    // the result itself, so a difference can come from the launch alone.
    const int before = openDescriptors();
    builtHost().LaunchPlugIn(QStringLiteral("Ardelio"), file("song.tta"));
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_TRUE(dialogs.alerts.empty());
    const WavFile out = readWav(decoded());
    ASSERT_TRUE(out.valid);
    EXPECT_EQ(out.samples.format, (AudioFormat{44100, 2}));
    // TTA is lossless, so the comparison is exact and needs no tolerance.
    EXPECT_EQ(out.samples.data, readWav(wav).samples.data);
}

TEST_F(PlugInHost, TwoSongsInARowEachDecodeIntoTheSameFile) {
    const std::string first = makeSong("first", "1.2", 330);
    const std::string second = makeSong("second", "0.7", 550);
    DecoderPlugInHost host = builtHost();
    host.LaunchPlugIn(QStringLiteral("Ardelio"), file("first.tta"));
    // The first result has to be checked before the second launch, since both songs are decoded
    // into one path and the second replaces the first.
    EXPECT_EQ(readWav(decoded()).samples.data, readWav(first).samples.data);
    host.LaunchPlugIn(QStringLiteral("Ardelio"), file("second.tta"));
    EXPECT_EQ(readWav(decoded()).samples.data, readWav(second).samples.data);
}

TEST_F(PlugInHost, SongThatCannotBeReadIsNotDecodedAndNoEarlierSongIsLeft) {
    makeSong("song", "0.5", 440);
    DecoderPlugInHost host = builtHost();
    host.LaunchPlugIn(QStringLiteral("Ardelio"), file("song.tta"));
    // A plain PCM WAV header takes 44 bytes, so a larger file holds samples. Without this check
    // the empty file at the end would prove nothing about the earlier song being removed.
    ASSERT_GT(fs::file_size(decoded()), 44u);
    host.LaunchPlugIn(QStringLiteral("Ardelio"), file("gone.tta"));
    // The plug-in itself is loaded and working, and a song it cannot read is no reason for an
    // alert about the decompressor.
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(fs::file_size(decoded()), 0u);
}

TEST_F(PlugInHost, SongCutShortKeepsWhatWasDecoded) {
    const std::string wav = makeSong("song", "2.5", 440);
    // Three frames of 46080 samples; the cut falls inside the second.
    fs::resize_file(file("song.tta"), fs::file_size(file("song.tta")) / 2);
    builtHost().LaunchPlugIn(QStringLiteral("Ardelio"), file("song.tta"));
    // The header still announces the whole song; the engine plays what is there.
    const Samples got = decodeAll(decoded());
    const Samples original = readWav(wav).samples;
    // Where the cut falls depends on how well the tone was compressed, so the test gives bounds:
    // at least the whole first TTA frame of 46080, and less than the 110250 sample frames of 2.5
    // seconds.
    ASSERT_GE(got.frames(), 46080);
    ASSERT_LT(got.frames(), original.frames());
    // The comparison stops at the end of the first TTA frame, the part that is known to lie before
    // the cut.
    EXPECT_EQ(maxDifference(got, 0, original, 0, 46080), 0.0f);
}

TEST_F(PlugInHost, AStreamingPlugInLeavesNoTemporaryFile) {
    makeSong("song", "0.5", 440);
    writeStale();
    DecoderPlugInHost host = builtHost();
    // The engine is given a plain pointer to the host, so the host is declared first and outlives
    // it.
    EngineMovieOpener engine(
        std::make_unique<FileOutput>(file("heard.wav"), Pacing::AsFastAsAsked));
    engine.setSongDecoder(&host);
    EXPECT_NE(engine.open(file("song.tta")), nullptr);
    // The stale text is still 15 bytes long, so the engine took the song as a stream and the host
    // neither emptied nor rewrote the file.
    EXPECT_EQ(fs::file_size(decoded()), std::string("an earlier song").size());
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(PlugInHost, ThePlugInIsLoadedAtTheFirstSongAndKept) {
    makeSong("first", "0.5", 440);
    makeSong("second", "0.5", 550);
    DecoderPlugInHost host = builtHost();
    EXPECT_NE(host.streamFor(file("first.tta")), nullptr);
    // From here on a new search for the plug-in would end in a folder that does not exist. The
    // second stream can therefore come only from the code loaded for the first song, which the
    // host keeps although that song's stream is already gone.
    qputenv(DecoderPlugInHost::kFolderVariable, path(QStringLiteral("no decoders")).toUtf8());
    EXPECT_TRUE(host.streams());
    EXPECT_NE(host.streamFor(file("second.tta")), nullptr);
}

TEST_F(PlugInHost, AVersionOnePlugInStillDecodesIntoTheTemporaryFile) {
    qputenv(DecoderPlugInHost::kFolderVariable, WHOLE_FILE_DECODERS);
    const std::string wav = makeSong("song", "0.8", 440);
    DecoderPlugInHost host = scratchHost();
    // A plug-in of this version offers no stream, which is an ordinary answer and raises no alert.
    // The caller then asks for the decoded file, and that call does the decoding and returns its
    // path.
    EXPECT_EQ(host.streamFor(file("song.tta")), nullptr);
    EXPECT_EQ(host.decodedFileFor(file("song.tta")), decoded());
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(readWav(decoded()).samples.data, readWav(wav).samples.data);
}

TEST_F(PlugInHost, TwoTtaSongsStreamAtOnce) {
    const std::string first = makeSong("first", "1.2", 330);
    const std::string second = makeSong("second", "0.7", 550);
    DecoderPlugInHost host = builtHost();
    // Both streams come from one host and stay open together, so neither may rest on decoder state
    // that the other one changes.
    auto a = PcmStreamReader::open(host.streamFor(file("first.tta")));
    auto b = PcmStreamReader::open(host.streamFor(file("second.tta")));
    ASSERT_TRUE(a && b);
    std::vector<float> gotA, gotB;
    bool moreA = true, moreB = true;
    // The readers take turns block by block, each adding to its own vector. The songs have 52920
    // and 30870 frames, so b ends first; the separate flags keep a reader from being asked again
    // once it has said there is no more.
    while (moreA || moreB) {
        if (moreA)
            moreA = a->decodeNext(gotA);
        if (moreB)
            moreB = b->decodeNext(gotB);
    }
    EXPECT_EQ(gotA, readWav(first).samples.data);
    EXPECT_EQ(gotB, readWav(second).samples.data);
}

TEST_F(PlugInHost, DamagedTtaGivesNoStream) {
    makeSong("song", "0.5", 440);
    {
        // Opening for reading as well as writing keeps the rest of the file, where writing alone
        // would empty it. The block closes the file, so the changed byte is on disk before the
        // host reads it.
        std::fstream f(file("song.tta"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(8);
        f.put('\x7f'); // inside the header: its checksum no longer matches
    }
    DecoderPlugInHost host = builtHost();
    EXPECT_EQ(host.streamFor(file("song.tta")), nullptr);
    // A file that does not exist gets the same answer as a damaged one, so callers have one
    // failure to handle.
    EXPECT_EQ(host.streamFor(file("absent.tta")), nullptr);
}

TEST_F(PlugInHost, TtaThenFlacJoinGaplesslyThroughTheFileOutput) {
    // The album is 132633 frames long and cut at frame 100000. Its first piece is encoded again as
    // TTA and the second stays FLAC, so the join runs from a plug-in stream into a song the engine
    // decodes itself.
    const CutAlbum album = makeCutAlbum(file("album"), 3 * 44100 + 333, {100000}, {"wav", "flac"});
    ASSERT_TRUE(album.valid);
    ASSERT_EQ(runTool({TTA_ENCODER, album.songs[0], file("first.tta")}), 0);
    const std::string heard = file("heard.wav");
    {
        // The output and the host are declared before the movies and so outlive them. The block
        // ends before the file is read, when the output has been closed.
        FileOutput output(heard, Pacing::AsFastAsAsked);
        DecoderPlugInHost host = builtHost();
        auto first = Movie::open(PcmStreamReader::open(host.streamFor(file("first.tta"))), output,
                                 file("first.tta"));
        auto second = Movie::open(album.songs[1], output);
        ASSERT_TRUE(first && second);
        // The next song is lined up before the start because this output runs as fast as it is
        // asked and could otherwise reach the end of the first song with nothing to follow.
        first->setNext(std::move(second));
        first->start();
        // One limit of 30 seconds covers both waits, so a join that never happens fails the test
        // and does not hang it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!first->handedOver() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(first->handedOver());
        // The second movie was moved into the first, which still owns it, so the pointer is valid
        // only while the first one lives.
        Movie* next = first->next();
        while (!next->isDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(next->isDone());
    }
    EXPECT_EQ(readWav(heard).samples.data, readWav(album.source).samples.data);
}

TEST_F(PlugInHost, TtaThenFlacJoinSampleExactOnASoundServer) {
    const CutAlbum album = makeCutAlbum(file("album"), 3 * 44100 + 333, {100000}, {"wav", "flac"});
    ASSERT_TRUE(album.valid);
    ASSERT_EQ(runTool({TTA_ENCODER, album.songs[0], file("first.tta")}), 0);
    DecoderPlugInHost host = builtHost();
    // Lets the hearing helper open either kind of song: a TTA path goes through the host, and
    // other paths straight to the engine.
    const auto open = [&host](const std::string& path, AudioOutput& out) {
        return path.ends_with(".tta")
                   ? Movie::open(PcmStreamReader::open(host.streamFor(path)), out, path)
                   : Movie::open(path, out);
    };
    const GaplessHearing heard =
        hearGapless(file("pulse"), {file("first.tta"), album.songs[1]}, open);
    // Asked before anything else, because without a server there is no recording to judge and the
    // test is skipped, not failed.
    if (!heard.serverStarted)
        GTEST_SKIP() << "pulseaudio could not start a private server here";
    ASSERT_EQ(heard.problem, "");
    const Samples signal = decodeAll(album.source);
    EXPECT_EQ(framesFoundInOrder(heard.recorded, signal), signal.frames());
    // The 16384 frames around frame 100000, where the TTA song ends and the FLAC song begins, have
    // to be in one piece in the recording.
    EXPECT_EQ(framesUnbrokenAround(heard.recorded, signal, 100000), 2 * 8192);
}

// The player's side: which file it opens after the host has run.
class PlayerWithPlugIns : public PlugInHost {
protected:
    RecordedOutlets c;
    SongList records;
    TestFileCheck files;
};

// Counts what the player's side asks of the decoder.
struct CountingDecoder : SongDecoder {
    explicit CountingDecoder(SongDecoder& decoder) : decoder_(decoder) {}
    // Passed on without being counted: it asks about the plug-in and not about a song.
    bool streams() override { return decoder_.streams(); }
    std::unique_ptr<PcmStream> streamFor(const std::string& songPath) override {
        // Both ways of decoding share one count, so trying a stream and then falling back to a
        // file would show as two.
        ++asks;
        return decoder_.streamFor(songPath);
    }
    std::string decodedFileFor(const std::string& songPath) override {
        ++asks;
        return decoder_.decodedFileFor(songPath);
    }
    SongDecoder& decoder_;
    int asks = 0;
};

TEST_F(PlayerWithPlugIns, ATtaSongIsAskedOfTheDecoderOnce) {
    makeSong("song", "0.5", 440);
    records = {std::make_shared<SongObj>()};
    records[0]->properties().fpath = file("song.tta");
    // The recorded table ignores a selection beyond its row count, so the count has to match the
    // list before the player selects anything.
    c.mainList.rows = 1;
    EngineMovieOpener engine(
        std::make_unique<FileOutput>(file("heard.wav"), Pacing::AsFastAsAsked));
    DecoderPlugInHost host = builtHost();
    CountingDecoder counted(host);
    engine.setSongDecoder(&counted);
    Player player(c.outlets, records, engine, files);
    player.play_pause();
    EXPECT_TRUE(player.playing());
    // Opening a song costs one request. A trial opening before the real one would make it two and
    // have the song's start decoded twice.
    EXPECT_EQ(counted.asks, 1);
}

TEST_F(PlayerWithPlugIns, WithoutThePlugInATtaSongIsNamedAfterTheAlert) {
    DecoderPlugInHost host = scratchHost();
    EngineMovieOpener engine(
        std::make_unique<FileOutput>(file("heard.wav"), Pacing::AsFastAsAsked));
    engine.setSongDecoder(&host);
    Player player{c.outlets, records, engine, files};
    auto song = std::make_shared<SongObj>();
    // This file is never made, yet the file check reports it present because it is not listed as
    // missing. So the reason given is that the sound is unreadable, and it comes from the absent
    // plug-in.
    song->properties().fpath = file("song.tta");
    song->properties().name = "Roar";
    // The list is filled after the player was built over it, so the player has to read it when
    // play is pressed.
    records = {song};
    c.mainList.rows = 1;
    player.play_pause();
    expectAlert("Can't launch decompressor", "Decompressor not fount");
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(c.notice.song, "Roar");
    EXPECT_EQ(c.notice.why, Unplayable::SoundUnreadable);
}

// Named in capitals, or not named as a sound file at all: its content makes it TTA.
class TtaNamed : public PlayerWithPlugIns, public ::testing::WithParamInterface<const char*> {};

TEST_P(TtaNamed, PlaysThroughThePlugInSampleForSample) {
    const std::string wav = makeSong("song", "1.0", 440);
    // The encoder wrote song.tta; only the name changes here, and the bytes stay the same.
    fs::rename(file("song.tta"), file(GetParam()));
    const std::string heard = file("heard.wav");
    {
        auto song = std::make_shared<SongObj>();
        song->properties().fpath = file(GetParam());
        SongList shown{song};
        c.mainList.rows = 1;
        EngineMovieOpener engine(std::make_unique<FileOutput>(heard, Pacing::AsFastAsAsked));
        DecoderPlugInHost host = builtHost();
        engine.setSongDecoder(&host);
        Player player(c.outlets, shown, engine, files);
        player.play_pause();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The player learns that its movie has ended in tick, so the loop has to tick as the timer
        // would. The deadline turns a song that never ends into a failure.
        while (player.playing() && std::chrono::steady_clock::now() < deadline) {
            player.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(player.playing());
    }
    EXPECT_EQ(readWav(heard).samples.data, readWav(wav).samples.data);
}

INSTANTIATE_TEST_SUITE_P(Names, TtaNamed, ::testing::Values("song.TTA", "song", "song.dat"),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so song.TTA becomes song_TTA. The results also have to differ from
                             // one another.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// A streamed TTA song is opened ahead like any other, so it joins the song before it: every
// buffer across the join comes back full.
TEST_F(PlayerWithPlugIns, FlacThenTtaJoinWithoutAHole) {
    // The join falls inside a buffer.
    const CutAlbum album = makeCutAlbum(file("album"), 2 * 44100 + 77, {50500}, {"flac", "wav"});
    ASSERT_TRUE(album.valid);
    // The second piece is encoded from the album's own WAV, so the two songs put together are the
    // source again, sample for sample.
    ASSERT_EQ(runTool({TTA_ENCODER, album.songs[1], file("second.tta")}), 0);
    SongList shown;
    for (const std::string& path : {album.songs[0], file("second.tta")}) {
        shown.push_back(std::make_shared<SongObj>());
        shown.back()->properties().fpath = path;
    }
    c.mainList.rows = 2;
    auto manual = std::make_unique<ManualOutput>();
    // The reference is taken before the output moves into the engine, which owns it from then on,
    // so the test can still pull buffers itself.
    ManualOutput& output = *manual;
    EngineMovieOpener engine(std::move(manual));
    DecoderPlugInHost host = builtHost();
    engine.setSongDecoder(&host);
    Player player(c.outlets, shown, engine, files);
    player.play_pause();
    const Samples signal = decodeAll(album.source);
    Samples heard{signal.format, {}};
    while (heard.frames() < signal.frames()) {
        // The album has 88277 frames, so 88 buffers are full and the last asks for 277. The join
        // at frame 50500 lies in the middle of the 51st.
        const int64_t wanted = std::min<int64_t>(1000, signal.frames() - heard.frames());
        const Samples one = output.play(wanted, 1000);
        ASSERT_EQ(one.frames(), wanted) << "a hole at frame " << heard.frames();
        heard.data.insert(heard.data.end(), one.data.begin(), one.data.end());
        // The tick after each buffer gives the player the chance to line up the second song in
        // time and, after the join, to notice that it is now playing.
        player.tick();
    }
    EXPECT_EQ(player.song(), shown[1]);
    EXPECT_EQ(heard.data, signal.data);
}

} // namespace

} // namespace quavera::test
