// Cover art from every kind of tag, from the song's folder, and from the cache.
#include "app/coverart/CoverArt.h"

#include "app/coverart/CoverCache.h"
#include "tests/app/import/SongFixtures.h"

#include <QBuffer>
#include <QImage>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

using namespace quavera::coverart;
using namespace quavera::test;
namespace fs = std::filesystem;

class EmbeddedCoverTest : public ::testing::TestWithParam<SongKindInfo> {};

// The third argument of copySong() asks for a tagged copy. Comparing all the bytes shows that the
// picture is handed on as stored, not decoded and encoded again.
TEST_P(EmbeddedCoverTest, IsTheTaggedPicture) {
    TemporaryFolder folder;
    const auto cover = embeddedCover(copySong(GetParam().kind, folder.path(), true));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->bytes, coverPngBytes());
}

TEST_P(EmbeddedCoverTest, IsAbsentFromAnUntaggedSong) {
    TemporaryFolder folder;
    EXPECT_FALSE(embeddedCover(copySong(GetParam().kind, folder.path())));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EmbeddedCoverTest, ::testing::ValuesIn(allSongKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

// Encodes in memory, so the same bytes can be written to a file and compared with later.
// toStdString() keeps the length, so zero bytes inside the data survive.
std::string encodedImage(const QColor& color, int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data.toStdString();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

struct FolderImages {
    const char* name;
    std::vector<std::pair<std::string, int>> files; // name, side in pixels
    const char* chosen;                             // empty: none
};

// GoogleTest finds this by the argument's namespace, so it has to stay in the same one as the
// type.
void PrintTo(const FolderImages& row, std::ostream* out) {
    *out << row.name;
}

class FolderCoverTest : public ::testing::TestWithParam<FolderImages> {};

// The images lie beside a song copied without tags, and folderCoverPath() is given the song, not
// the folder. The name is compared as it is on the disk, so "Front.JPG" must come back in its own
// case.
TEST_P(FolderCoverTest, ChoosesByNameThenSize) {
    TemporaryFolder folder;
    const std::string song = copySong(SongKind::Flac, folder.path());
    // The data is PNG whatever the name's ending, so the rows differ only in names and sizes.
    for (const auto& [name, side] : GetParam().files)
        writeFile(folder / name, encodedImage(Qt::blue, side, side, "PNG"));
    const auto chosen = folderCoverPath(song);
    // An empty name stands for no cover: the result must hold no path at all, not an empty one.
    if (*GetParam().chosen == '\0') {
        EXPECT_FALSE(chosen);
    } else {
        ASSERT_TRUE(chosen);
        EXPECT_EQ(fs::path(*chosen).filename(), GetParam().chosen);
    }
}

// In CoverBeforeFolder both images are 8 pixels wide and the preferred one is written last, so
// neither size nor order of writing can decide. In LargestAlbumArt the two names are of one kind,
// and 64 wins over 8.
INSTANTIATE_TEST_SUITE_P(
    Names, FolderCoverTest,
    ::testing::Values(
        FolderImages{"CoverBeforeFolder", {{"folder.jpg", 8}, {"cover.png", 8}}, "cover.png"},
        FolderImages{"AnyCase", {{"Front.JPG", 8}}, "Front.JPG"},
        FolderImages{"JpegExtension", {{"folder.jpeg", 8}}, "folder.jpeg"},
        FolderImages{"LargestAlbumArt",
                     {{"AlbumArtSmall.jpg", 8}, {"AlbumArt_{1234}_Large.jpg", 64}},
                     "AlbumArt_{1234}_Large.jpg"},
        FolderImages{"OtherNamesIgnored", {{"back.jpg", 8}, {"scan.png", 8}}, ""},
        FolderImages{"OtherFormatsIgnored", {{"cover.gif", 8}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindCover, PrefersTheTagsToTheFolder) {
    TemporaryFolder folder;
    const std::string song = copySong(SongKind::Mp3, folder.path(), true);
    writeFile(folder / "cover.jpg", encodedImage(Qt::blue, 8, 8, "JPEG"));
    // The folder's image is a blue JPEG and the tagged one a PNG, so the bytes tell which was
    // taken.
    EXPECT_EQ(findCover(song)->bytes, coverPngBytes());
}

TEST(FindCover, FallsBackToTheFolder) {
    TemporaryFolder folder;
    const std::string song = copySong(SongKind::Mp3, folder.path());
    const std::string jpeg = encodedImage(Qt::blue, 8, 8, "JPEG");
    writeFile(folder / "folder.jpg", jpeg);
    EXPECT_EQ(findCover(song)->bytes, jpeg);
}

// Counts how often the song files are asked for their art.
struct CountingSource {
    int calls = 0;
    CoverCache::CoverSource source() {
        // The function holds a pointer to this counter, so the counter must be declared before the
        // cache that uses it and outlive it.
        return [this](const std::string& path) {
            ++calls;
            return findCover(path);
        };
    }
};

TEST(CoverCache, SecondShowingReadsNoSongFile) {
    TemporaryFolder songs, cache;
    const std::string song = copySong(SongKind::Flac, songs.path(), true);
    CountingSource counting;
    CoverCache covers(cache.path(), counting.source());
    const QImage first = covers.scaledCover(song, 16);
    const QImage second = covers.scaledCover(song, 16);
    // The first call asks the source once; the second must be answered from the cache.
    EXPECT_EQ(counting.calls, 1);
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second.size(), QSize(16, 8)); // 40 × 20, fitted into 16 × 16
    // (8, 4) is the middle of the 16 × 8 image, away from edges that scaling could blend.
    EXPECT_EQ(QColor(second.pixel(8, 4)), QColor(200, 30, 40));
    EXPECT_EQ(first, second);
}

TEST(CoverCache, RemembersASongWithoutArt) {
    TemporaryFolder songs, cache;
    const std::string song = copySong(SongKind::Wav, songs.path());
    CountingSource counting;
    CoverCache covers(cache.path(), counting.source());
    EXPECT_TRUE(covers.scaledCover(song, 32).isNull());
    // Having no art is an answer worth keeping too: the second call must not ask the source again.
    EXPECT_TRUE(covers.scaledCover(song, 32).isNull());
    EXPECT_EQ(counting.calls, 1);
}

TEST(CoverCache, AChangedSongIsAskedAgain) {
    TemporaryFolder songs, cache;
    const std::string song = copySong(SongKind::Mp3, songs.path());
    CountingSource counting;
    CoverCache covers(cache.path(), counting.source());
    EXPECT_TRUE(covers.scaledCover(song, 32).isNull());
    // Written over the first copy, so the path stays the same and only the file differs.
    copySong(SongKind::Mp3, songs.path(), true);
    // Sets the modification time to a fixed moment in 2033. Two copies made in quick succession
    // might otherwise share a time and look unchanged.
    const timespec later[2] = {{0, UTIME_OMIT}, {2'000'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, song.c_str(), later, 0), 0);
    EXPECT_FALSE(covers.scaledCover(song, 32).isNull());
    EXPECT_EQ(counting.calls, 2);
}

TEST(CoverCache, KeepsSmallArtAtItsSize) {
    TemporaryFolder songs, cache;
    const std::string song = copySong(SongKind::Opus, songs.path(), true);
    CoverCache covers(cache.path());
    // 300 is an upper bound: the art is 40 × 20 and must not be enlarged to fill it.
    const auto file = covers.scaledCoverFile(song, 300);
    ASSERT_TRUE(file);
    // A match at position 0 means the path starts with the cache folder; the added slash keeps a
    // sibling folder with a longer name from passing.
    EXPECT_EQ(file->string().rfind(cache.path().string() + '/', 0), 0u);
    EXPECT_EQ(QImage(QString::fromStdString(file->string())).size(), QSize(40, 20));
}

TEST(CoverCache, DefaultsToTheUsersCacheFolder) {
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(CoverCache::defaultDirectory(), fs::path("/somewhere/cache/quavera"));
    unsetenv("XDG_CACHE_HOME");
    // With XDG_CACHE_HOME unset, the folder falls back to .cache under HOME.
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(CoverCache::defaultDirectory(), fs::path("/home/someone/.cache/quavera"));
}

} // namespace
