// Every kind of song comes in with its tags and length.
#include "app/import/TagReader.h"

#include "tests/app/import/SongFixtures.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "tests/platform/audio/FalseLengths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>

namespace {

using namespace quavera::importer;
using namespace quavera::test;

class TagReaderTest : public ::testing::TestWithParam<SongKindInfo> {};

TEST_P(TagReaderTest, ReadsTagsAndStream) {
    TemporaryFolder folder;
    const std::string path = copySong(GetParam().kind, folder.path());
    const SongReading reading = readSongDescription(path);
    // Must stop the test here, since the next line dereferences the song.
    ASSERT_TRUE(reading.song) << reading.error;
    const SongDescription& song = *reading.song;
    EXPECT_EQ(song.path, path);
    EXPECT_EQ(song.title, GetParam().name);
    EXPECT_EQ(song.artist, kArtist);
    EXPECT_EQ(song.album, kAlbum);
    EXPECT_EQ(song.albumArtist, kAlbumArtist);
    EXPECT_EQ(song.composer, kComposer);
    EXPECT_EQ(song.genre, kGenre);
    EXPECT_EQ(song.comments, kComment);
    EXPECT_EQ(song.year, kYear);
    EXPECT_EQ(song.trackNumber, kTrack);
    EXPECT_EQ(song.discNumber, kDisc);
    // Compared as the text "-6.50 dB": the reader passes the gain on as written, not as a number.
    EXPECT_EQ(song.replayGainTrackGain, kTrackGain);
    EXPECT_NEAR(song.lengthMs, kSongLengthMs, 50);
    // Taken from the row, because Opus reports 48,000 Hz and the other kinds 44,100.
    EXPECT_EQ(song.sampleRate, GetParam().sampleRate);
    EXPECT_EQ(song.channels, 2);
    EXPECT_GT(song.bitRateKbps, 0);
    EXPECT_EQ(song.kind, GetParam().kindText);
    EXPECT_EQ(song.size, std::filesystem::file_size(path));
    EXPECT_GT(song.modificationTimeNs, 0);
}

// The row name becomes part of the test's name, so a failure reads as
// EveryKind/TagReaderTest.ReadsTagsAndStream/Opus, not as a bare index.
INSTANTIATE_TEST_SUITE_P(EveryKind, TagReaderTest, ::testing::ValuesIn(allSongKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

// A header's length that the file is too small to hold is measured.
class FalseLengthTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FalseLengthTest, IsWhatTheFileHolds) {
    const FalseLength& file = falseLength(GetParam());
    // An empty path says that the fixture could not be made, which should not pass for a fault of
    // the reader.
    ASSERT_FALSE(file.path.empty()) << "could not make the fixture";
    const SongReading reading = readSongDescription(file.path);
    ASSERT_TRUE(reading.song) << reading.error;
    // Decoding the whole file gives the true length, with no regard to what a header or the reader
    // says.
    const Samples held = decodeAll(file.path);
    // Multiplied before dividing, because whole-number division drops the rest: 66,150 samples at
    // 44,100 Hz give 1500 ms this way, but 1000 if divided first.
    const int64_t heldMs = held.frames() * 1000 / held.format.sampleRate;
    // Checks the fixture, not the reader: the stated length must be more than twice the real one,
    // or the last check would prove nothing.
    EXPECT_LT(heldMs * 2, file.statedMs) << "the header does not lie";
    EXPECT_NEAR(reading.song->lengthMs, heldMs, 50);
}

INSTANTIATE_TEST_SUITE_P(Files, FalseLengthTest, ::testing::ValuesIn(kTooSmallForTheirLength),
                         [](const auto& info) { return std::string(info.param); });

// A TTA file cut inside its first frame, which holds 46,080 of its 66,150 samples at 44.1 kHz:
// that frame is all the player gives.
TEST(TagReader, ACutTtaFileIsAsLongAsTheFramesItStarts) {
    TemporaryFolder folder;
    const std::string path = copySong(SongKind::TtaId3v2, folder.path());
    // The first frame holds about 70 percent of the samples, so a cut at half the size falls
    // inside it and the second frame, with the other 20,070, is gone altogether.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    const SongReading reading = readSongDescription(path);
    ASSERT_TRUE(reading.song) << reading.error;
    // Whole-number division gives 1044 ms: the full length of the frame that was begun, neither
    // the 1500 ms of the header nor a share by the bytes left.
    EXPECT_EQ(reading.song->lengthMs, 46080 * 1000 / 44100);
}

TEST(TagReader, RefusesWhatThePlayerDoesNotPlay) {
    TemporaryFolder folder;
    std::ofstream(folder / "notes.txt") << "not music";
    EXPECT_FALSE(readSongDescription(folder / "notes.txt").song);
}

// The content is a std::string and not a C string, because a damaged header may contain zero
// bytes.
struct DamagedFile {
    const char* name;
    const char* fileName;
    std::string bytes;
};

void PrintTo(const DamagedFile& file, std::ostream* out) {
    *out << file.name;
}

class DamagedFileTest : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedFileTest, IsUnreadableWithAReason) {
    TemporaryFolder folder;
    // Written and closed within this statement, so the reader finds the complete content.
    std::ofstream(folder / GetParam().fileName, std::ios::binary) << GetParam().bytes;
    const SongReading reading = readSongDescription(folder / GetParam().fileName);
    EXPECT_FALSE(reading.song);
    // A reading without a song has to say why.
    EXPECT_FALSE(reading.error.empty());
}

// TTA headers the decoder refuses are refused here too.
std::string ttaHeaderWithBadCrc() {
    // The length 22 is needed because the literal contains zero bytes; without it the string would
    // end at the first of them, after five bytes.
    std::string header(
        "TTA1\x01\x00\x02\x00\x10\x00\x44\xac\x00\x00\x10\x00\x00\x00\xde\xad\xbe\xef", 22);
    // The zeros let the file go on past its header, so that it is not simply too short; that case
    // is TtaShort, which ends after four bytes.
    return header + std::string(64, '\0');
}

// The file names end in .mp3, .flac or .tta, extensions that the fixtures use for real songs, so
// it is the content that has to be refused.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(DamagedFile{"EmptyMp3", "empty.mp3", ""},
                      DamagedFile{"TextAsFlac", "text.flac", "this is no FLAC stream at all"},
                      DamagedFile{"TtaWrongId", "wrong.tta", std::string(64, 'x')},
                      DamagedFile{"TtaBadCrc", "crc.tta", ttaHeaderWithBadCrc()},
                      DamagedFile{"TtaShort", "short.tta", "TTA1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Loudness as each kind's writers store it, read back verbatim.
struct LoudnessCase {
    const char* name;
    SongKind kind;
    // A plain function pointer, so the lambdas in the table must not capture; they can still use
    // kNorm, a constant outside any function.
    void (*write)(const std::string& path);
    // A pointer to a member lets one test body check a different field in each row.
    std::string SongDescription::*field;
    const char* expected;
};

void PrintTo(const LoudnessCase& row, std::ostream* out) {
    *out << row.name;
}

class LoudnessTest : public ::testing::TestWithParam<LoudnessCase> {};

TEST_P(LoudnessTest, IsReadVerbatim) {
    TemporaryFolder folder;
    const std::string path = copySong(GetParam().kind, folder.path());
    // Writes into the test's own copy, after copySong and before the reading; the shared fixture
    // stays as it is for the other rows.
    GetParam().write(path);
    const SongReading reading = readSongDescription(path);
    ASSERT_TRUE(reading.song) << reading.error;
    // The call and the member access bind tighter than .*, so GetParam().field is fetched first
    // and then applied to the song.
    EXPECT_EQ((*reading.song).*GetParam().field, GetParam().expected);
}

// The leading space belongs to the value: a reader that trimmed or reformatted the text would fail
// the comparison.
constexpr const char* kNorm = " 00000363 00000339 00001FCA 00001D0C 00007B95";

INSTANTIATE_TEST_SUITE_P(
    Writers, LoudnessTest,
    ::testing::Values(LoudnessCase{"Mp3ITunNormComment", SongKind::Mp3,
                                   [](const std::string& path) {
                                       TagLib::MPEG::File f(path.c_str());
                                       auto* frame = new TagLib::ID3v2::CommentsFrame;
                                       // The file already has an ordinary comment from the
                                       // fixture's tags. The description alone marks this one as
                                       // loudness, so the reader has to tell the two apart by it.
                                       frame->setDescription("iTunNORM");
                                       frame->setText(kNorm);
                                       f.ID3v2Tag(true)->addFrame(frame);
                                       f.save();
                                   },
                                   &SongDescription::iTunNORM, kNorm},
                      LoudnessCase{"M4aITunNormFreeForm", SongKind::Aac,
                                   [](const std::string& path) {
                                       TagLib::MP4::File f(path.c_str());
                                       // A free-form MP4 item is addressed by four dashes, the
                                       // owner's domain and the name, joined by colons.
                                       f.tag()->setItem("----:com.apple.iTunes:iTunNORM",
                                                        TagLib::StringList(TagLib::String(kNorm)));
                                       f.save();
                                   },
                                   &SongDescription::iTunNORM, kNorm},
                      LoudnessCase{"Mp3AlbumPeak", SongKind::Mp3,
                                   [](const std::string& path) {
                                       TagLib::MPEG::File f(path.c_str());
                                       // A user text frame carries its own key: the description is
                                       // the name and the text the value. The tag owns the frame
                                       // after addFrame.
                                       auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame;
                                       frame->setDescription("REPLAYGAIN_ALBUM_PEAK");
                                       frame->setText("0.988");
                                       f.ID3v2Tag(true)->addFrame(frame);
                                       f.save();
                                   },
                                   &SongDescription::replayGainAlbumPeak, "0.988"},
                      LoudnessCase{"OpusR128Track", SongKind::Opus,
                                   [](const std::string& path) {
                                       TagLib::Ogg::Opus::File f(path.c_str());
                                       // Opus states gains in steps of 1/256 dB, so -1536 means -6
                                       // dB. The test expects the number as written; turning it
                                       // into decibels is not the reader's task.
                                       f.tag()->addField("R128_TRACK_GAIN", "-1536");
                                       f.save();
                                   },
                                   &SongDescription::r128TrackGain, "-1536"},
                      LoudnessCase{"OpusR128Album", SongKind::Opus,
                                   [](const std::string& path) {
                                       TagLib::Ogg::Opus::File f(path.c_str());
                                       // 256 is 1 dB. It goes to a different field than the track
                                       // gain, so a reader that mixed up the two keys would leave
                                       // this one empty.
                                       f.tag()->addField("R128_ALBUM_GAIN", "256");
                                       f.save();
                                   },
                                   &SongDescription::r128AlbumGain, "256"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
