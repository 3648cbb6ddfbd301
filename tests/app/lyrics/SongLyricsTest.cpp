// Lyrics found for real song files: in the tag of every kind, in a ".lrc" beside the song, the
// better of the two chosen, and read off the interface thread.
#include "app/lyrics/SongLyrics.h"

#include "app/import/AudioFileKind.h"
#include "app/lyrics/LyricsLoader.h"
#include "app/lyrics/TagLyrics.h"
#include "tests/app/import/SongFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

namespace {

namespace fs = std::filesystem;
using namespace quavera::lyrics;
using namespace quavera::test;

const std::vector<LyricLine> kSynced = {{1000, "one"}, {2000, "two"}};
// The same two lines as kSynced in LRC form; the two constants must be changed together.
const char* const kSyncedLrc = "[00:01.00]one\n[00:02.00]two";

// Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
// string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary and closes at the end of the statement,
// so the bytes can be read back right after the call.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Through TagLib's property map, which writes USLT, ©lyr, Vorbis and APE fields alike.
void tagLyrics(const std::string& path, const char* key, const std::string& text) {
    TagLib::FileRef ref(path.c_str());
    ASSERT_FALSE(ref.isNull()) << path;
    // The whole map is read, changed in one key and handed back, because setProperties takes the
    // full set and not just the change.
    TagLib::PropertyMap properties = ref.file()->properties();
    properties.replace(key, TagLib::StringList(TagLib::String(text, TagLib::String::UTF8)));
    ref.file()->setProperties(properties);
    ASSERT_TRUE(ref.file()->save()) << path;
}

// Always four bytes, highest first; each cast keeps the low byte of the shifted value.
std::string bigEndian(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The song with its own ID3v2 tag swapped for frames (ID3v2.3) given here.
void replaceId3v2(const std::string& path, const std::string& frames) {
    const std::string bytes = readBytes(path);
    // The length of the tag now at the front of the file, so that the copy below starts at what
    // follows it and no second tag is left behind the new one.
    const size_t old = quavera::importer::id3v2TagSize(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const uint32_t n = uint32_t(frames.size());
    // Seven bits to a byte, as the ID3v2 header wants it: 300 bytes of frames give 00 00 02 2C.
    // The ten header bytes are not counted, nor is any padding added, so a caller that wants some
    // puts it into frames.
    const std::string size = {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F),
                              char(n & 0x7F)};
    writeBytes(path, std::string("ID3\x03\x00\x00", 6) + size + frames + bytes.substr(old));
}

// The size is a plain 32-bit number here, not the seven-bit form of the tag header, and leaves out
// the frame's own ten-byte header.
std::string frame(const std::string& id, const std::string& body) {
    return id + bigEndian(uint32_t(body.size())) + std::string(2, '\0') + body;
}

class TagLyricsOfKind : public ::testing::TestWithParam<SongKindInfo> {
protected:
    // Each test gets a folder of its own, so no copied song or ".lrc" file carries over to the
    // next.
    TemporaryFolder folder_;
};

// TagLib's TTA class is never used: TTA files are tagged through the ID3v2 case below.
TEST_P(TagLyricsOfKind, SyncedLyricsReadBack) {
    const std::string song = copySong(GetParam().kind, folder_.path());
    // Shows that the fixture has no lyrics to begin with, so what is read back below can only come
    // from tagLyrics.
    EXPECT_TRUE(readTagLyrics(song).empty());
    tagLyrics(song, "LYRICS", kSyncedLrc);
    EXPECT_EQ(readTagLyrics(song).lines, kSynced);
}

// Leaves kinds out rather than listing the wanted ones, so a kind added to allSongKinds is tested
// without a change here.
std::vector<SongKindInfo> kindsTagLibWrites() {
    std::vector<SongKindInfo> kinds;
    for (const auto& info : allSongKinds()) {
        if (info.kind != SongKind::TtaId3v2 && info.kind != SongKind::TtaApe)
            kinds.push_back(info);
    }
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(Kinds, TagLyricsOfKind, ::testing::ValuesIn(kindsTagLibWrites()),
                         [](const auto& info) { return std::string(info.param.name); });

// The field is read under this name just as under LYRICS, and the carriage return of "\r\n" must
// not stay at the end of "plain".
TEST(TagLyrics, VorbisUnsyncedLyricsField) {
    TemporaryFolder folder;
    const std::string song = copySong(SongKind::Vorbis, folder.path());
    tagLyrics(song, "UNSYNCEDLYRICS", "plain\r\nwords");
    EXPECT_EQ(readTagLyrics(song).lines,
              (std::vector<LyricLine>{{std::nullopt, "plain"}, {std::nullopt, "words"}}));
}

// TagLib ends a tag at a damaged frame; the lyrics after one are still read.
TEST(TagLyrics, DamagedFrameBeforeTheLyrics) {
    TemporaryFolder folder;
    // Five bytes go before the text: the encoding, "eng" and the NUL of an empty description. The
    // count keeps that NUL, and the split literal keeps the "e" out of the hex escape.
    const std::string uslt = frame("USLT", std::string("\x03"
                                                       "eng\0",
                                                       5) +
                                               kSyncedLrc);
    for (const SongKind kind : {SongKind::Mp3, SongKind::TtaId3v2}) {
        const std::string song = copySong(kind, folder.path());
        // Two frames with a size of 0 stand before the lyrics, and 16 zero bytes of padding after
        // them.
        replaceId3v2(song, frame("TYER", "") + frame("POPM", "") + uslt + std::string(16, '\0'));
        EXPECT_EQ(readTagLyrics(song).lines, kSynced) << song;
    }
}

TEST(SongLyrics, LrcBesideTheSongInAnyEncoding) {
    TemporaryFolder folder;
    const std::string song = copySong(SongKind::Flac, folder.path(), false, "Song.flac");
    // Each character of the text is ASCII, so following it with a zero byte is enough to make
    // little-endian UTF-16 after the mark.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("[00:01.00]one\r\n[00:02.00]two\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    writeBytes(folder.path() / "Song.LRC", utf16);
    // The extension is found in capitals too, and the path comes back as it is spelled on disk.
    EXPECT_EQ(lrcFileBeside(song), folder.path() / "Song.LRC");
    EXPECT_EQ(readSongLyrics(song).lines, kSynced);
}

// The texts name their source, so the first line alone shows which one was chosen. A synced source
// beats an unsynced one wherever it comes from; when both are alike, the tag goes before the file.
TEST(SongLyrics, SyncedWinsThenTheSongsOwnTag) {
    const LyricLine tagLine{std::nullopt, "from tag"};
    const LyricLine fileLine{std::nullopt, "from file"};
    struct {
        const char* name;
        std::string tag; // empty: none
        std::string lrc; // empty: no file
        LyricLine first;
    } const cases[] = {
        {"OnlyTag", "from tag", "", tagLine},
        {"OnlyFile", "", "from file", fileLine},
        {"BothUnsyncedTagWins", "from tag", "from file", tagLine},
        {"SyncedFileBeatsUnsyncedTag", "from tag", "[00:03.00]from file", {3000, "from file"}},
        {"BothSyncedTagWins", "[00:04.00]from tag", "[00:03.00]from file", {4000, "from tag"}},
    };
    for (const auto& c : cases) {
        // A new folder for each case, since a ".lrc" left from the case before would be found
        // beside the next song.
        TemporaryFolder folder;
        const std::string song = copySong(SongKind::Mp3, folder.path(), false, "Song.mp3");
        if (!c.tag.empty())
            tagLyrics(song, "LYRICS", c.tag);
        if (!c.lrc.empty())
            writeBytes(folder.path() / "Song.lrc", c.lrc);
        const Lyrics lyrics = readSongLyrics(song);
        // Ends the test before front() is called on an empty list.
        ASSERT_FALSE(lyrics.empty()) << c.name;
        EXPECT_EQ(lyrics.lines.front(), c.first) << c.name;
    }
}

TEST(SongLyrics, NothingToReadGivesNoLyrics) {
    TemporaryFolder folder;
    writeBytes(folder.path() / "noise.mp3", "not a song at all");
    // 2 MiB of text, too large to be taken for lyrics. The song beside it is an empty file without
    // a tag, so lines could come from nowhere else.
    writeBytes(folder.path() / "huge.lrc", std::string(2 << 20, 'x'));
    writeBytes(folder.path() / "huge.mp3", "");
    for (const char* name : {"noise.mp3", "gone.mp3", "huge.mp3"})
        EXPECT_TRUE(readSongLyrics(folder / name).empty()) << name;
}

// The second function given to the loader does the reading on another thread, and the first gets
// the result on the thread that asked. A request replaces the one before it, so "first" must never
// be answered.
TEST(LyricsLoader, AnswersTheNewestRequestOnTheCallingThread) {
    std::vector<std::string> answered;
    // Written on the reading thread and read by the test, hence atomic. It and the list are
    // declared before the loader, so they outlive it and the references held by its functions stay
    // valid.
    std::atomic<QThread*> readingThread = nullptr;
    LyricsLoader loader(
        [&](const std::string& path, const Lyrics& lyrics) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            // The reader returns the path as the only line, which proves that an answer belongs to
            // the path it is given with.
            EXPECT_EQ(lyrics.lines.front().text, path);
            answered.push_back(path);
        },
        [&](const std::string& path) {
            readingThread = QThread::currentThread();
            // Makes the reading slow enough for the second request to come in before the first
            // could be done.
            QThread::msleep(20);
            return Lyrics{{{std::nullopt, path}}};
        });
    loader.request("first");
    loader.request("second");
    QElapsedTimer waited;
    waited.start();
    // The answer arrives through this thread's event loop, so the loop has to be run while
    // waiting. The limit of five seconds turns a lost answer into a failure instead of a hang.
    while (answered.empty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(50); // a stale answer for "first", were it delivered, would be queued by now
    QCoreApplication::processEvents();
    EXPECT_EQ(answered, std::vector<std::string>{"second"});
    EXPECT_NE(readingThread.load(), QCoreApplication::instance()->thread());
}

} // namespace
