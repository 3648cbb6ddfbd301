// The cover art the windows show: the song display, the mini player and the artwork pane get
// the song's own picture, or the drawn placeholder for a song without one.
#include "app/coverart/CoverPlaceholder.h"
#include "app/ui/CoverArtView.h"
#include "app/ui/MyTableView.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTimer>
#include <functional>

namespace quavera::test {

namespace {

// The fixtures' embedded picture: 40 × 20, one colour, small enough to be shown unscaled.
const QColor kArtColour(200, 30, 40);
// Sides of the drawn placeholder in the song display and mini player, and below in the artwork
// pane. Whole images are compared, so these must equal the sizes the views draw at.
constexpr int kSmallSide = 96;
constexpr int kPaneSide = 256;

// One pixel is enough because the picture has a single colour. The size tells it from a square
// placeholder and shows that it was not scaled.
bool isTheArt(const QImage& image) {
    return image.size() == QSize(40, 20) && image.pixelColor(20, 10) == kArtColour;
}

class CoverArtViewsTest : public ControllerFixture {
protected:
    // The songs are copied first because their paths go into the library's track entries. The
    // handed file is copied after the launch and has no entry, so the library stays at two songs.
    void SetUp() override {
        ControllerFixture::SetUp();
        qputenv("QUAVERA_AUDIO", "null");
        const std::filesystem::path music = dir.filePath(QStringLiteral("music")).toStdString();
        std::filesystem::create_directories(music);
        const std::string withArt = copySong(SongKind::Flac, music, true, "art.flac");
        const std::string plain = copySong(SongKind::Flac, music, false, "plain.flac");
        launchWithLibrary(LibraryXml()
                              .addTrack(track(1, "Art", "Ann", "file://localhost" + withArt))
                              .addTrack(track(2, "Bare", "Bo", "file://localhost" + plain))
                              .addPlaylist(masterPlaylist("Library", {1, 2}))
                              .str());
        ASSERT_EQ(controller->library().records().size(), 2u);
        handed = copySong(SongKind::Flac, music, false, "handed.flac");
    }

    // Rows depend on the current sort, so tests look them up by name. An unknown name fails the
    // test and gives -1.
    int rowOf(const std::string& name) const {
        const SongList& shown = controller->library().records();
        for (std::size_t row = 0; row < shown.size(); ++row)
            if (shown[row]->properties().name == name)
                return int(row);
        ADD_FAILURE() << "no song " << name;
        return -1;
    }

    // Starts the song as a user would, by selecting its row and playing the selection. A failed
    // ASSERT here leaves only this helper; the calling test runs on.
    void play(const std::string& name) {
        controller->mainList->selectRow(rowOf(name), false);
        controller->playSelected(nullptr);
        ASSERT_TRUE(controller->player().playing());
        ASSERT_EQ(controller->player().song()->properties().name, name);
    }

    std::string handed; // a file without art, not in the library
};

} // namespace

TEST_F(CoverArtViewsTest, ASongWithArtShowsItsPicturesEverywhere) {
    play("Art");
    Controller& c = *controller;
    // The pictures need not be there when play() returns, so the three views are polled until they
    // all match.
    EXPECT_TRUE(eventually([&] {
        return isTheArt(c.songArt->image()) && isTheArt(c.songArtM->image()) &&
               isTheArt(c.artworkPane->image());
    }));
    EXPECT_FALSE(c.songArt->isHidden());
    EXPECT_FALSE(c.songArtM->isHidden());
}

TEST_F(CoverArtViewsTest, ASongWithoutArtShowsThePlaceholder) {
    play("Bare");
    Controller& c = *controller;
    const QImage small = coverart::coverPlaceholder(kSmallSide);
    const QImage pane = coverart::coverPlaceholder(kPaneSide);
    EXPECT_TRUE(eventually([&] {
        return c.songArt->image() == small && c.songArtM->image() == small &&
               c.artworkPane->image() == pane;
    }));
}

TEST_F(CoverArtViewsTest, ThePaneShowsTheSelectedSongElseThePlayingOne) {
    play("Art");
    Controller& c = *controller;
    ASSERT_TRUE(eventually([&] { return isTheArt(c.songArt->image()); }));
    // Selecting a row does not start it: "Art" goes on playing while the pane turns to "Bare".
    c.mainList->selectRow(rowOf("Bare"), false);
    EXPECT_TRUE(eventually(
        [&] { return c.artworkPane->image() == coverart::coverPlaceholder(kPaneSide); }));
    EXPECT_EQ(c.artworkCaption->text(), QStringLiteral("Selected Song"));
    EXPECT_TRUE(isTheArt(c.songArt->image())) << "the song display keeps the playing song's art";

    // With nothing selected the pane falls back to the playing song, and the caption changes with
    // it.
    c.mainList->clearSelection();
    EXPECT_TRUE(eventually([&] { return isTheArt(c.artworkPane->image()); }));
    EXPECT_EQ(c.artworkCaption->text(), QStringLiteral("Now Playing"));
}

TEST_F(CoverArtViewsTest, AFileHandedOverFromOutsideIsWhatThePaneAndSourceListShow) {
    Controller& c = *controller;
    c.sourceList->selectRow(0, false);
    c.mainList->selectRow(rowOf("Art"), false);
    // Row 0 is selected before and after the hand-over, but holds another song. A pane that only
    // watched the row number would keep showing the old picture.
    ASSERT_EQ(rowOf("Art"), 0); // the handed file lands on the same row
    ASSERT_TRUE(eventually([&] { return isTheArt(c.artworkPane->image()); }));
    c.openFiles({QString::fromStdString(handed)});
    // The handed file is already the player's song when openFiles() returns; only its picture is
    // waited for.
    ASSERT_EQ(c.player().song()->properties().fpath, handed);
    EXPECT_TRUE(eventually(
        [&] { return c.artworkPane->image() == coverart::coverPlaceholder(kPaneSide); }));
    EXPECT_EQ(c.sourceList->selectedRow(), -1) << "no source lists just the handed file";
}

} // namespace quavera::test
