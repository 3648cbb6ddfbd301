// Every format FFmpeg decodes comes in, judged by its content, with its tags, its Kind and the
// length the engine plays; an independent reader agrees on the tags.
#include "app/import/LibraryImport.h"
#include "app/import/TagReader.h"
#include "platform/audio/MediaFileReader.h"
#include "tests/app/import/FormatFixtures.h"
#include "tests/app/import/MutagenAgreement.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace quavera::importer;
using namespace quavera::test;
namespace tags = quavera::test::format_tags;

// Passed to importPaths() as its cancel flag; it stays false, so the import runs to its end.
const std::atomic<bool> kNeverCancelled{false};

// The length of what the audio engine decodes from the file, in ms; -1 when it cannot.
int64_t decodedLengthMs(const std::string& path) {
    const auto reader = quavera::MediaFileReader::open(path);
    if (!reader)
        return -1;
    // Decodes in the file's own rate and channel count, so the sums below can use sourceFormat()
    // throughout.
    reader->setOutputFormat(reader->sourceFormat());
    std::vector<float> samples;
    int64_t frames = 0;
    while (reader->decodeNext(samples)) {
        // The samples are interleaved, so a frame is one value per channel: 88200 floats in stereo
        // are 44100 frames.
        frames += static_cast<int64_t>(samples.size()) / reader->sourceFormat().channels;
        // Emptied so that no sample is counted twice.
        samples.clear();
    }
    // The call that ends the loop may still have left samples behind; they belong to the length
    // too.
    frames += static_cast<int64_t>(samples.size()) / reader->sourceFormat().channels;
    // Multiplied before dividing to keep the milliseconds: 22050 frames at 44100 Hz give 500,
    // where dividing first would give 0.
    return frames * 1000 / reader->sourceFormat().sampleRate;
}

// Runs once per row of allFormatCases().
class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, ComesInWithItsTagsKindAndPlayedLength) {
    const std::string path = (formatFixtureFolder() / GetParam().fileName).string();
    ASSERT_TRUE(fs::exists(path)) << "could not make the fixture";
    const SongReading reading = readSongDescription(path);
    ASSERT_TRUE(reading.song) << reading.error;
    const SongDescription& song = *reading.song;
    EXPECT_EQ(song.kind, GetParam().kindText);
    // Untagged rows skip this block alone; their kind, length and stream properties are checked
    // all the same.
    if (GetParam().tagged) {
        EXPECT_EQ(song.title, tags::kTitle);
        EXPECT_EQ(song.artist, tags::kArtist);
        EXPECT_EQ(song.album, tags::kAlbum);
        EXPECT_EQ(song.genre, tags::kGenre);
        EXPECT_EQ(song.albumArtist, tags::kAlbumArtist);
        EXPECT_EQ(song.year, tags::kYear);
        EXPECT_EQ(song.trackNumber, tags::kTrack);
        EXPECT_EQ(song.discNumber, tags::kDisc);
    }
    const int64_t played = decodedLengthMs(path);
    ASSERT_GT(played, 0) << "the engine does not play it";
    // Lossy codecs work in fixed frames and may pad the ends, so the lengths need not be equal. An
    // AAC frame of 1024 samples lasts 23 ms at 44.1 kHz, so 50 ms allows for about two.
    EXPECT_NEAR(song.lengthMs, played, 50);
    EXPECT_GT(song.sampleRate, 0);
    EXPECT_GT(song.channels, 0);
    EXPECT_GT(song.bitRateKbps, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatTest, ::testing::ValuesIn(allFormatCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatImport, AFolderOfEveryFormatComesInAndWhatIsNotMusicIsCounted) {
    TemporaryFolder folder;
    // Without options fs::copy takes only the files directly in the folder, which is enough
    // because the fixtures lie flat.
    fs::copy(formatFixtureFolder(), folder.path());
    std::ofstream(folder / "cover.jpg") << "\xFF\xD8\xFF\xE0 not really a picture";
    std::ofstream(folder / "notes.txt") << "liner notes";
    std::ofstream(folder / "album.cue") << "FILE \"song.wv\" WAVE";
    std::ofstream(folder / "data.bin") << std::string(5000, '\x17');
    const ImportResult result = importPaths({folder.path().string()}, {}, {}, kNeverCancelled);
    EXPECT_EQ(result.added.size(), allFormatCases().size());
    // The picture, the notes and the cue sheet. data.bin is expected in the unreadable list
    // instead, with NotSound as its failure.
    EXPECT_EQ(result.notSoundFiles.size(), 3u);
    ASSERT_EQ(result.unreadable.size(), 1u);
    EXPECT_EQ(result.unreadable[0].path, folder / "data.bin");
    EXPECT_EQ(result.unreadable[0].failure, ReadFailure::NotSound);
    EXPECT_EQ(result.unreadable[0].reason, "not a sound file");
}

TEST(FormatImport, ReasonsSayWhyAFileDidNotComeIn) {
    TemporaryFolder folder;
    // The right signature followed by 40 zero bytes: recognisable as WavPack but with no usable
    // block, so the failure is Damaged rather than NotSound.
    std::ofstream(folder / "cut.wv") << "wvpk" << std::string(40, '\0');
    std::ofstream(folder / "locked.flac") << "fLaC";
    fs::permissions(folder / "locked.flac", fs::perms::none);
    const struct {
        std::string file;
        ReadFailure failure;
        std::string reasonStart;
    } cases[] = {
        {"cut.wv", ReadFailure::Damaged, "damaged: "},
        {"gone.mp3", ReadFailure::Unreadable, "unreadable: no such file"},
    };
    // gone.mp3 is never created, which gives the missing-file case. rfind from position 0 is a
    // prefix test, so the detail after "damaged: " may vary.
    for (const auto& c : cases) {
        const SongReading reading = readSongDescription(folder / c.file);
        EXPECT_FALSE(reading.song) << c.file;
        EXPECT_EQ(reading.failure, c.failure) << c.file;
        EXPECT_EQ(reading.error.rfind(c.reasonStart, 0), 0u) << c.file << ": " << reading.error;
    }
    if (::geteuid() != 0) { // root reads any file
        const SongReading locked = readSongDescription(folder / "locked.flac");
        EXPECT_EQ(locked.error, "unreadable: permission denied");
    }
}

// Grouping, BPM and the compilation flag, where each format keeps them.
TEST(FormatImport, GroupingBpmAndCompilationAreRead) {
    TemporaryFolder folder;
    const std::string source = folder / "source.wav";
    ASSERT_EQ(runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "0.3",
                       "sine", "440"}),
              0);
    // The tag keys differ because each format stores the tempo under its own name; TBPM is the ID3
    // frame. The M4A is given no tempo, so bpm is false and that check is left out.
    const struct {
        const char* file;
        std::vector<std::string> tags;
        bool bpm;
    } cases[] = {
        {"id3.mp3", {"grouping=Suite", "TBPM=120", "compilation=1"}, true},
        {"vorbis.flac", {"grouping=Suite", "BPM=120", "compilation=1"}, true},
        {"itunes.m4a", {"grouping=Suite", "compilation=1"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-y", "-i", source};
        for (const auto& tag : c.tags) {
            argv.push_back("-metadata");
            argv.push_back(tag);
        }
        argv.push_back(folder / c.file);
        // A failed assertion ends the whole test, so the later formats are not tried after it.
        ASSERT_EQ(runTool(argv), 0) << c.file;
        const SongReading reading = readSongDescription(folder / c.file);
        ASSERT_TRUE(reading.song) << c.file << ": " << reading.error;
        EXPECT_EQ(reading.song->grouping, "Suite") << c.file;
        EXPECT_TRUE(reading.song->compilation) << c.file;
        if (c.bpm) {
            EXPECT_EQ(reading.song->bpm, 120) << c.file;
        }
    }
}

// For the files whose title mutagen reads, Quavera reads the same title, artist and album.
TEST(FormatImport, TagsAgreeWithMutagen) {
    // Returns how many files were compared. The lower bound keeps the test from passing when
    // mutagen reads few of them or none.
    const int compared = expectTagsAsMutagenReadsThem(formatFixtureFolder());
    // WavPack, Musepack, WMA, Speex, Ogg FLAC, MP4 holding FLAC/Opus/AC-3, m4b at least.
    EXPECT_GE(compared, 9);
}

} // namespace
