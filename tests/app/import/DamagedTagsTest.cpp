// A damaged part of a tag costs that part alone: the other frames and comments come in, as an
// independent reader (mutagen) reads them.
#include "app/import/TagReader.h"
#include "tests/app/import/MutagenAgreement.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace quavera::importer;
using namespace quavera::test;

// Appends the highest byte first: bigEndian(34, 3) gives 00 00 22. Bits above the requested width
// are dropped, and bytes may be at most 4, since value has 32 bits.
std::string bigEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Lays out a four-letter ID, the body's size, two zero flag bytes and the body. ID3v2.3 stores
// this size as a plain 32-bit number, unlike the tag header's size in id3v2(). An empty body
// leaves a bare ten-byte header with size 0, which is what the damage cases use.
std::string frame(const std::string& id, const std::string& body) {
    return id + bigEndian(uint32_t(body.size()), 4) + std::string(2, '\0') + body;
}

// The encoding byte counts towards the frame's size: "Jazz" makes a body of 5 bytes.
std::string textFrame(const std::string& id, const std::string& text) {
    return frame(id, '\x03' + text); // UTF-8
}

// An ID3v2.3 tag of frames, with some padding after them.
std::string id3v2(const std::string& frames) {
    const std::string body = frames + std::string(64, '\0');
    const uint32_t n = uint32_t(body.size());
    // The tag's size is written with 7 bits per byte so that no byte has its top bit set: a body
    // of 200 bytes (1 * 128 + 72) becomes 0, 0, 1, 72. The padding is part of the size, the
    // ten-byte header is not.
    std::string size = {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F),
                        char(n & 0x7F)};
    // The explicit length 6 keeps the two NUL bytes, at which a plain C string would end.
    return std::string("ID3\x03\x00\x00", 6) + size + body;
}

// ID3v1's fields padded as old taggers padded them: spaces after some, NULs after others.
std::string id3v1() {
    // Pads or cuts to the exact width, because ID3v1 finds its fields by position. The record
    // comes to 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1 = 128 bytes and has to be the last thing in
    // the file. The NUL before the track number is what marks that byte as a track rather than
    // comment text.
    const auto field = [](std::string text, size_t width, char pad) {
        text.resize(width, pad);
        return text;
    };
    return "TAG" + field("V1 Title", 30, ' ') + field("V1 Artist", 30, '\0') +
           field("V1 Album", 30, ' ') + "1987" + field("v1 comment  ", 28, '\0') + '\0' + char(5) +
           char(8); // track 5, genre 8 (Jazz)
}

// These follow the damaged frame in the cases below, so a reader that stops at the damage loses
// them and the test notices.
const std::string kKeptFrames = textFrame("TIT2", "Title Kept") + textFrame("TPE1", "Artist Kept") +
                                textFrame("TALB", "Album Kept") + textFrame("TCON", "Jazz");

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FLAC's metadata blocks start after "fLaC" and the 34-byte STREAMINFO with its header.
std::string withBlockAfterStreamInfo(std::string flac, int type, const std::string& body) {
    // Offset 42 is 4 bytes of "fLaC", 4 of block header and 34 of STREAMINFO. The header's top bit
    // would mark the last metadata block; with a small type it stays clear, so the comment block
    // behind the inserted one is still reached.
    flac.insert(42, char(type) + bigEndian(uint32_t(body.size()), 3) + body);
    return flac;
}

// One file to write and what must still be read from it. The name becomes part of a test name, so
// it may hold only letters, digits and underscores.
struct DamageCase {
    const char* name;
    const char* fileName;
    std::string bytes; // the whole file
    const char* title;
    const char* artist;
    const char* album;
};

// Made once per test process in a folder of its own, so mutagen reads the same files.
class DamagedFiles {
public:
    // Builds everything on the first call and keeps it for the process. The constructor uses
    // kKeptFrames, so that call must not come from another file's static initialisation.
    static DamagedFiles& shared() {
        static DamagedFiles files;
        return files;
    }
    const fs::path& folder() const { return folder_.path(); }
    const std::vector<DamageCase>& cases() const { return cases_; }

private:
    DamagedFiles() {
        const std::string source = folder_ / "source.wav";
        runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "0.5", "sine",
                 "440"});
        runTool({"lame", "--quiet", source, folder_ / "plain.mp3"});
        runTool({"flac", "-s", "-f", source, "-o", folder_ / "plain.flac", "-T", "TITLE=Flac Title",
                 "-T", "ARTIST=Flac Artist", "-T", "ALBUM=Flac Album"});
        const std::string mp3 = readBytes(folder_ / "plain.mp3");
        const std::string flac = readBytes(folder_ / "plain.flac");
        // The sources are deleted so the folder holds the case files alone; AgreeWithMutagen
        // compares the whole folder against the number of cases.
        fs::remove(source);
        fs::remove(folder_ / "plain.mp3");
        fs::remove(folder_ / "plain.flac");
        cases_ = {
            {"EmptyPopmFrame", "popm.mp3", id3v2(frame("POPM", "") + kKeptFrames) + mp3,
             "Title Kept", "Artist Kept", "Album Kept"},
            {"ZeroSizeTyerFrame", "tyer.mp3", id3v2(frame("TYER", "") + kKeptFrames) + mp3,
             "Title Kept", "Artist Kept", "Album Kept"},
            {"TyerInNoEncoding", "tyer-encoding.mp3",
             id3v2(frame("TYER", "\x09"
                                 "1999") +
                   kKeptFrames) +
                 mp3,
             "Title Kept", "Artist Kept", "Album Kept"},
            {"Id3v1FillsWhatId3v2Lacks", "v1.mp3",
             id3v2(textFrame("TIT2", "V2 Title")) + mp3 + id3v1(), "V2 Title", "V1 Artist",
             "V1 Album"},
            {"FlacZeroSizedApplicationBlock", "application.flac",
             withBlockAfterStreamInfo(flac, 2, ""), "Flac Title", "Flac Artist", "Flac Album"},
            {"FlacZeroSizedPictureBlock", "picture.flac", withBlockAfterStreamInfo(flac, 6, ""),
             "Flac Title", "Flac Artist", "Flac Album"},
        };
        for (const auto& c : cases_)
            std::ofstream(folder_ / c.fileName, std::ios::binary) << c.bytes;
    }
    TemporaryFolder folder_;
    std::vector<DamageCase> cases_;
};

class DamagedTags : public ::testing::TestWithParam<size_t> {};

TEST_P(DamagedTags, LoseOnlyTheDamagedPart) {
    const DamageCase& c = DamagedFiles::shared().cases()[GetParam()];
    const SongReading reading = readSongDescription(DamagedFiles::shared().folder() / c.fileName);
    // Stops here on failure, because the lines below dereference the optional.
    ASSERT_TRUE(reading.song) << reading.error;
    EXPECT_EQ(reading.song->title, c.title);
    EXPECT_EQ(reading.song->artist, c.artist);
    EXPECT_EQ(reading.song->album, c.album);
    // The tone lasts 500 ms; the lower bound shows that the audio after the damaged tag was still
    // found and measured.
    EXPECT_GT(reading.song->lengthMs, 400);
}

// The parameters are indices into cases(), so the range's end has to follow the number of cases
// when one is added or removed. The name generator calls shared(), so the files are made as soon
// as the test names are.
INSTANTIATE_TEST_SUITE_P(Files, DamagedTags, ::testing::Range<size_t>(0, 6), [](const auto& info) {
    return std::string(DamagedFiles::shared().cases()[info.param].name);
});

// The ID3v2 tag of v1.mp3 holds a title only, so each value here comes from the ID3v1 record. The
// comment ends in two spaces and then NULs, and both kinds of padding must go.
TEST(DamagedTags, Id3v1FieldsComeTrimmed) {
    const SongReading reading = readSongDescription(DamagedFiles::shared().folder() / "v1.mp3");
    ASSERT_TRUE(reading.song) << reading.error;
    EXPECT_EQ(reading.song->comments, "v1 comment");
    EXPECT_EQ(reading.song->year, 1987);
    EXPECT_EQ(reading.song->trackNumber, 5);
    EXPECT_EQ(reading.song->genre, "Jazz");
}

TEST(DamagedTags, AgreeWithMutagen) {
    const int compared = expectTagsAsMutagenReadsThem(DamagedFiles::shared().folder());
    // mutagen refuses the FLAC with an empty picture block; it reads every other file.
    EXPECT_EQ(static_cast<size_t>(compared), DamagedFiles::shared().cases().size() - 1);
}

} // namespace
