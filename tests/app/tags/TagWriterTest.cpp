/*
 * Writes tag edits into throwaway copies of fixture songs and reads them back by other routes: the
 * importer's song description, the raw tag properties, the embedded cover and the decoded sound.
 * One shared check decodes the sound, writes the sample edit and compares all but the cover, which
 * its callers check themselves; it runs for each listed song kind and for WavPack. The other tests
 * write smaller edits or provoke a refusal. Each test has a temporary folder of its own, so a
 * folder listing shows whether a write left anything behind.
 */
#include "app/tags/TagWriter.h"

#include "app/coverart/CoverArt.h"
#include "app/import/AudioFileKind.h"
#include "app/import/TagLibFile.h"
#include "app/import/TagReader.h"
#include "app/import/TtaFile.h"
#include "tests/app/import/FormatFixtures.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "ttaenc/decompress.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <taglib/tpropertymap.h>
#include <unistd.h>

namespace quavera::tags {
namespace {

namespace fs = std::filesystem;
using importer::AudioFileKind;
using test::SongKind;
using test::SongKindInfo;
using test::TemporaryFolder;

// A file that cannot be opened gives an empty string and no error, so a missing file compares
// equal to itself before and after a write.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory iteration has no fixed order. Sorting makes two listings comparable with a plain
// equality.
std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The samples a file decodes to: TTA through our own decoder, the rest through FFmpeg.
std::vector<float> decodedSound(const std::string& path) {
    if (importer::audioFileKindOfFile(path) != AudioFileKind::Tta)
        return test::decodeAll(path).data;
    // The span below only points into this string, so the string has to live until decompress has
    // returned.
    const std::string bytes = fileBytes(path);
    ttaenc::MemorySource source(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ttaenc::MemorySink sink;
    ttaenc::SilentConsole console;
    EXPECT_EQ(ttaenc::decompress(source, sink, console), ttaenc::DECOMPRESS_DONE) << path;
    // Each element of the output becomes one float without scaling. That is enough here, since the
    // result is only compared with another decoding of the same file.
    return {sink.bytes.begin(), sink.bytes.end()};
}

// The file must be of a recognised kind, because the kind is dereferenced unchecked. If TagLib
// cannot open it the map is empty, and the caller's expectations fail on missing values.
TagLib::PropertyMap tagProperties(const std::string& path) {
    const auto kind = importer::audioFileKindOfFile(path);
    if (kind == AudioFileKind::Tta)
        return importer::TtaFile::open(path)->properties();
    const auto opened = importer::openTagLibFile(path, *kind, false);
    return opened ? opened->file->properties() : TagLib::PropertyMap();
}

// An absent key and a key without values both read as "". Of several values only the first is
// returned, as UTF-8.
std::string property(const TagLib::PropertyMap& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() || it->second.isEmpty() ? "" : it->second.front().to8Bit(true);
}

// "7/12" where the count shares the number's field, "12" from a Xiph TRACKTOTAL.
std::string trackCount(const TagLib::PropertyMap& map) {
    const std::string number = property(map, "TRACKNUMBER");
    // For "7/12" the slash is at index 1 and substr(2) leaves "12". A missing TRACKNUMBER reads as
    // "", has no slash, and so also falls through to TRACKTOTAL.
    const auto slash = number.find('/');
    return slash != std::string::npos ? number.substr(slash + 1) : property(map, "TRACKTOTAL");
}

// Album, composer and track number are left unset on purpose: the shared check expects them to
// keep the fixture's values. The artist is set but empty, which asks for its removal. The title's
// "ë" and the line break in the lyrics show that neither encoding nor line ends suffer on the way.
TagEdit sampleEdit() {
    TagEdit edit;
    edit.title = "Nëw Title";
    edit.artist = "";
    edit.year = 2024;
    edit.trackCount = 12;
    edit.discNumber = 1;
    edit.compilation = true;
    edit.lyrics = "la la\nlo";
    edit.cover = test::coverPngBytes();
    return edit;
}

// Edited fields change, emptied ones go, the others stay, and the sound stays sample for sample.
void expectEditWrittenAndSoundKept(const std::string& path) {
    const std::vector<float> soundBefore = decodedSound(path);
    // Without this, two failed decodings would both be empty and the comparison at the end would
    // pass without proving anything.
    ASSERT_FALSE(soundBefore.empty()) << path;

    const TagWriteResult result = writeTags(path, sampleEdit());
    // A fatal failure leaves only this helper, not the test that called it, which goes on to its
    // own checks.
    ASSERT_TRUE(result.ok()) << path << ": " << int(result.problem) << " " << result.detail;

    const auto reading = importer::readSongDescription(path);
    ASSERT_TRUE(reading.song) << reading.error;
    EXPECT_EQ(reading.song->title, "Nëw Title");
    EXPECT_EQ(reading.song->artist, "");
    EXPECT_EQ(reading.song->album, test::kAlbum);
    EXPECT_EQ(reading.song->composer, test::kComposer);
    EXPECT_EQ(reading.song->year, 2024);
    // The edit sets a track count but no number. Where both share one field, the writer has to put
    // in 12 and still keep the number that was there.
    EXPECT_EQ(reading.song->trackNumber, test::kTrack);
    EXPECT_EQ(reading.song->discNumber, 1);
    EXPECT_TRUE(reading.song->compilation);
    const TagLib::PropertyMap tags = tagProperties(path);
    EXPECT_EQ(trackCount(tags), "12");
    EXPECT_EQ(property(tags, "LYRICS"), "la la\nlo");
    // Exact equality of floats is meant: the audio data must be untouched, so both decodings give
    // identical values.
    EXPECT_EQ(decodedSound(path), soundBefore);
}

class TagWriteEachKind : public ::testing::TestWithParam<SongKindInfo> {};

TEST_P(TagWriteEachKind, WritesTheEditAndKeepsTheSound) {
    TemporaryFolder folder;
    const std::string path = test::copySong(GetParam().kind, folder.path());
    expectEditWrittenAndSoundKept(path);
    const auto cover = coverart::embeddedCover(path);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->bytes, test::coverPngBytes());
    // The song is the only file put into the folder, so a temporary file forgotten by the writer
    // would show up as a second name.
    EXPECT_EQ(folderNames(folder.path()), std::vector{fs::path(path).filename().string()});
}

// The kind's name becomes the end of the test's name, where GoogleTest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, TagWriteEachKind, ::testing::ValuesIn(test::allSongKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagWrite, WavPackTakesAnApeTagAndKeepsTheSound) {
    TemporaryFolder folder;
    const std::string path = folder / "song.wv";
    fs::copy_file(test::formatFixtureFolder() / "song.wv", path);
    // The fixture carries other tags than the songs above; give it theirs first.
    TagEdit base;
    base.album = test::kAlbum;
    base.composer = test::kComposer;
    base.trackNumber = test::kTrack;
    // This write goes through the writer too, so the shared check then edits a file that already
    // carries tags written by it.
    ASSERT_TRUE(writeTags(path, base).ok());
    expectEditWrittenAndSoundKept(path);
    const auto cover = coverart::embeddedCover(path);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->bytes, test::coverPngBytes());
}

// POPM for ID3v2, RATING and PLAYCOUNT for Vorbis and APE, free-form items for MP4.
TEST(TagWrite, RatingAndPlayCountComeBackWhenTheFileIsAdded) {
    TemporaryFolder folder;
    for (const SongKind kind : {SongKind::Mp3, SongKind::Aac, SongKind::Flac, SongKind::Opus,
                                SongKind::Aiff, SongKind::TtaId3v2, SongKind::TtaApe}) {
        const std::string path = test::copySong(kind, folder.path());
        TagEdit edit;
        // The formats store ratings differently, POPM in a single byte for instance, yet the
        // number read back must be exactly 60.
        edit.rating = 60;
        edit.playCount = 7;
        ASSERT_TRUE(writeTags(path, edit).ok()) << path;
        const auto song = importer::readSongDescription(path).song;
        ASSERT_TRUE(song) << path;
        EXPECT_EQ(song->rating, 60) << path;
        EXPECT_EQ(song->playCount, 7) << path;
    }
}

TEST(TagWrite, RemovingTheCoverLeavesNone) {
    TemporaryFolder folder;
    for (const SongKind kind : {SongKind::Mp3, SongKind::Flac, SongKind::Aac, SongKind::TtaApe}) {
        const std::string path = test::copySong(kind, folder.path(), true);
        // The copy must start with a cover, or the check after the write would pass without
        // anything having been removed.
        ASSERT_TRUE(coverart::embeddedCover(path)) << path;
        TagEdit edit;
        edit.cover = "";
        ASSERT_TRUE(writeTags(path, edit).ok()) << path;
        EXPECT_FALSE(coverart::embeddedCover(path)) << path;
    }
}

TEST(TagWrite, ALinkedFileIsChangedAndTheLinkKept) {
    TemporaryFolder folder;
    const std::string path = test::copySong(SongKind::Mp3, folder.path());
    const std::string link = folder / "link.mp3";
    fs::create_symlink(path, link);
    TagEdit edit;
    edit.title = "Through a link";
    ASSERT_TRUE(writeTags(link, edit).ok());
    // A writer that renamed a new file over the given path would turn the link into a regular file
    // and leave the target unchanged.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(importer::readSongDescription(path).song->title, "Through a link");
}

// A file that cannot take the edit keeps every byte, and nothing is left beside it.
TEST(TagWrite, AFailedWriteLeavesTheFileAsItWas) {
    TemporaryFolder folder;
    // Set by the "locked" case when its prepare runs. The descriptor stays open until the loop is
    // over, as closing it would drop the lock.
    int lockHolder = -1;
    const struct {
        const char* name;
        std::function<std::string()> prepare; // returns the path to write
        TagWriteProblem problem;
    } cases[] = {
        {"read-only",
         [&] {
             const std::string path = test::copySong(SongKind::Flac, folder.path());
             fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
             return path;
         },
         TagWriteProblem::ReadOnly},
        {"locked by another program",
         [&] {
             const std::string path = test::copySong(SongKind::Mp3, folder.path());
             // A flock lock belongs to the open file, not to the process, so it conflicts with an
             // exclusive lock asked for through another open in this same program.
             lockHolder = ::open(path.c_str(), O_RDONLY);
             ::flock(lockHolder, LOCK_SH);
             return path;
         },
         TagWriteProblem::InUse},
        {"damaged",
         [&] {
             // The temporary stream is destroyed at the end of this statement, so all 104 bytes
             // are on disk before the path is returned. The marker is FLAC's, the filler after it
             // is no valid metadata.
             std::ofstream(folder / "damaged.flac") << "fLaC" << std::string(100, '\x7f');
             return folder / "damaged.flac";
         },
         TagWriteProblem::Damaged},
        {"a kind without writable tags",
         [&] {
             fs::copy_file(test::formatFixtureFolder() / "song.mka", folder / "song.mka");
             return folder / "song.mka";
         },
         TagWriteProblem::NotTaggable},
        {"missing", [&] { return folder / "gone.mp3"; }, TagWriteProblem::Missing},
    };
    for (const auto& c : cases) {
        // The cases share one folder and its files pile up, so each case is prepared first and
        // both snapshots are taken after that.
        const std::string path = c.prepare();
        const std::string before = fileBytes(path);
        const auto namesBefore = folderNames(folder.path());
        const TagWriteResult result = writeTags(path, sampleEdit());
        EXPECT_EQ(result.problem, c.problem) << c.name;
        // For the missing file both sides are empty strings; that it was not created is shown by
        // the folder listing below.
        EXPECT_EQ(fileBytes(path), before) << c.name;
        EXPECT_EQ(folderNames(folder.path()), namesBefore) << c.name;
    }
    ::close(lockHolder);
}

} // namespace
} // namespace quavera::tags
