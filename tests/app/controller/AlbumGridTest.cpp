// View › Albums: the shown list's albums as a grid of covers, filtered as the song table is,
// played in track order, with its size kept; and the covers asked for only as cells come into
// view.
#include "app/controller/AlbumCovers.h"
#include "app/ui/AlbumGridModel.h"
#include "app/ui/AlbumGridView.h"
#include "app/ui/ColumnBrowserView.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <mutex>
#include <set>

namespace quavera::test {

namespace {

// Shows a small library as a grid of album covers and drives it as a user would, with clicks, keys
// and menu items, then compares the cells' text, the playing list and the queue. The fixture
// copies real FLAC files so that albums can be played, and lays the window out before a test
// begins, since clicks are aimed at positions on screen. The last test needs no controller: it
// joins the grid's model, the cover requests and the loader directly, and holds the loader's first
// lookup back to fix the order of events.
std::string albumSong(std::int64_t id, std::string_view name, std::string_view artist,
                      std::string_view album, std::string_view genre, int trackNumber,
                      const std::string& file) {
    return track(id, name, artist, "file://localhost" + file) + kv("Album", str(album)) +
           kv("Genre", str(genre)) + kv("Track Number", integer(trackNumber));
}

// Gives each cell as "title / artist" in grid order, so a comparison checks order and content
// together. The artist is needed to tell the two "Hits" apart.
QStringList cellTexts(Controller& c) {
    const QAbstractItemModel* model = c.albumGridView()->list()->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString() + QStringLiteral(" / ") +
                     model->index(row, 0).data(AlbumGridModel::ArtistRole).toString();
    return texts;
}

QStringList names(const SongList& songs) {
    QStringList out;
    for (const SongRef& song : songs)
        out << QString::fromStdString(song->properties().name);
    return out;
}

class AlbumsShown : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // Set ahead of the launch, so it is in place before anything is played.
        qputenv("QUAVERA_AUDIO", "null");
        const std::filesystem::path music = dir.filePath(QStringLiteral("music")).toStdString();
        std::filesystem::create_directories(music);
        const auto file = [&](const char* name) {
            return copySong(SongKind::Flac, music, false, name);
        };
        // "Blue" listed out of its track order; two artists each with a "Hits".
        launchWithLibrary(
            LibraryXml()
                .addTrack(albumSong(1, "Blue 3", "Dan", "Blue", "Jazz", 3, file("b3.flac")))
                .addTrack(albumSong(2, "Blue 1", "Dan", "Blue", "Jazz", 1, file("b1.flac")))
                .addTrack(albumSong(3, "Hits A", "Ann", "Hits", "Rock", 1, file("ha.flac")))
                .addTrack(albumSong(4, "Blue 2", "Dan", "Blue", "Jazz", 2, file("b2.flac")))
                .addTrack(albumSong(5, "Hits C", "Cid", "Hits", "Jazz", 1, file("hc.flac")))
                .addPlaylist(masterPlaylist("Library", {1, 2, 3, 4, 5}))
                .addPlaylist(playlist("Mix", {3}))
                .str());
        controller->mainWindow->resize(1000, 700);
        controller->showStartWindow();
        controller->menu.albums->trigger();
        // Lets the pending layout and show events run; without them the cells may have no
        // positions yet.
        QCoreApplication::processEvents();
    }

    // An unknown text is reported as a failure but still returns -1, which gives an invalid index
    // in the caller.
    int cellOf(const QString& text) {
        const int cell = static_cast<int>(cellTexts(*controller).indexOf(text));
        EXPECT_GE(cell, 0) << text.toStdString();
        return cell;
    }
};

} // namespace

TEST_F(AlbumsShown, TheGridShowsTheShownAlbumsAndFollowsTheSearchAndTheBrowser) {
    Controller& c = *controller;
    ASSERT_TRUE(c.albumGridView()->isVisible());
    EXPECT_FALSE(c.mainList->isVisible());
    // The order follows the artists Ann, Cid, Dan; by title, "Blue" would come first. Two albums
    // of one title stay apart because their artists differ.
    EXPECT_EQ(cellTexts(c), (QStringList{"Hits / Ann", "Hits / Cid", "Blue / Dan"}));
    EXPECT_FALSE(c.albumGridView()->list()->accessibleName().isEmpty());
    EXPECT_FALSE(c.albumGridView()->sizeSlider()->accessibleName().isEmpty());

    // An album renamed shows its new title.
    for (const SongRef& song : c.library().records())
        if (song->properties().album == "Blue")
            song->properties().album = "Teal";
    // The songs were changed in place, which tells no view. Reloading the song table has to
    // refresh the grid as well.
    c.mainList->reloadData();
    EXPECT_EQ(cellTexts(c), (QStringList{"Hits / Ann", "Hits / Cid", "Teal / Dan"}));

    c.searchField->setText(QStringLiteral("Hits"));
    // Called directly, as setting the text from code is not the same as typing it.
    c.search(c.searchField);
    EXPECT_EQ(cellTexts(c), (QStringList{"Hits / Ann", "Hits / Cid"}));
    c.searchField->setText(QString());
    c.search(c.searchField);

    c.menu.columnBrowser->trigger();
    auto* browser = qobject_cast<ColumnBrowserView*>(c.browseSplit->widget(0));
    ASSERT_NE(browser, nullptr);
    QTableView* genres = browser->paneView(0);
    // Jazz sorts before Rock and sits in row 1, below the pane's first row. Checked here so that
    // the click below is known to land on the right genre.
    ASSERT_EQ(genres->model()->index(1, 0).data().toString(), QStringLiteral("Jazz"));
    QTest::mouseClick(genres->viewport(), Qt::LeftButton, Qt::NoModifier,
                      genres->visualRect(genres->model()->index(1, 0)).center());
    // "Hits / Ann" is the one Rock album and drops out; the other "Hits" is Jazz and stays.
    EXPECT_EQ(cellTexts(c), (QStringList{"Hits / Cid", "Teal / Dan"}));

    // The same action switches back to the song table.
    c.menu.albums->trigger();
    EXPECT_TRUE(c.mainList->isVisible());
    EXPECT_FALSE(c.albumGridView()->isVisible());
}

TEST_F(AlbumsShown, DoubleClickAndReturnPlayTheAlbumInTrackOrder) {
    Controller& c = *controller;
    QListView* list = c.albumGridView()->list();
    const QModelIndex blue = list->model()->index(cellOf("Blue / Dan"), 0);
    // A cell outside the viewport cannot be clicked, so it is scrolled in and laid out before its
    // position is taken.
    list->scrollTo(blue);
    QCoreApplication::processEvents(); // the cells laid out
    ASSERT_TRUE(list->viewport()->rect().contains(list->visualRect(blue).center()));
    // A double click is a click, then the second press.
    const QPoint at = list->visualRect(blue).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(c.player().playing());
    // The library lists these songs as Blue 3, Blue 1, Blue 2, so this order can come only from
    // the track numbers.
    EXPECT_EQ(names(c.player().playingList()), (QStringList{"Blue 1", "Blue 2", "Blue 3"}));
    EXPECT_EQ(c.player().song()->properties().name, "Blue 1");

    // The arrows move between albums, Return plays the one reached.
    list->setCurrentIndex(list->model()->index(cellOf("Hits / Ann"), 0));
    QTest::keyClick(list, Qt::Key_Right);
    ASSERT_EQ(list->currentIndex().row(), cellOf("Hits / Cid"));
    QTest::keyClick(list, Qt::Key_Return);
    // The new album replaces the playing list instead of being added to it.
    EXPECT_EQ(names(c.player().playingList()), (QStringList{"Hits C"}));
}

TEST_F(AlbumsShown, TheMenuLinesUpAndAddsTheAlbumInTrackOrder) {
    Controller& c = *controller;
    // Finds an item by its visible text and triggers it without opening the menu. A missing item
    // fails the test but does not stop it.
    const auto choose = [&](QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions())
            if (action->text() == text) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << text.toStdString();
    };
    // Held in a variable because its submenu is used further down. The other album's menu is a
    // temporary that lasts just for its one call.
    std::unique_ptr<QMenu> menu = c.albumMenu(cellOf("Blue / Dan"));
    choose(*menu, QStringLiteral("Play Later"));
    choose(*c.albumMenu(cellOf("Hits / Ann")), QStringLiteral("Play Next"));
    // "Hits A" was chosen second but stands first: Play Next goes to the front, Play Later to the
    // end.
    EXPECT_EQ(names(c.player().queue().upNext()),
              (QStringList{"Hits A", "Blue 1", "Blue 2", "Blue 3"}));

    QMenu* add = menu->findChild<QMenu*>();
    ASSERT_NE(add, nullptr);
    choose(*add, QStringLiteral("Mix"));
    const PlayList& mix = c.library().playLists().back();
    ASSERT_EQ(mix.properties().pname, "Mix");
    std::vector<std::int32_t> ids;
    for (const TrackItem& item : mix.songs())
        ids.push_back(item.intValue());
    // Song 3 was in "Mix" already. The album follows in track order, Blue 1, 2 and 3 having the
    // ids 2, 4 and 1.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{3, 2, 4, 1}));
}

TEST_F(AlbumsShown, TheViewAndTheCoverSizeComeBackAfterARestart) {
    controller->albumGridView()->sizeSlider()->setValue(240);
    restart();
    Controller& c = *controller;
    EXPECT_TRUE(c.menu.albums->isChecked());
    EXPECT_EQ(c.albumGridView()->coverSide(), 240);
    // Held to the slider's range.
    c.albumGridView()->setCoverSide(1000);
    EXPECT_EQ(c.albumGridView()->coverSide(), AlbumGridView::maximumCoverSide);
}

// Covers are asked of the worker for the cells in view; a cell scrolled away before its turn
// is never looked up.
TEST(AlbumCoversTest, OnlyCellsInViewAreLookedUp) {
    QTemporaryDir cache;
    // Guards looked and first, which the lookup uses on the loader's thread while the test reads
    // looked at the end.
    std::mutex mutex;
    std::set<std::string> looked;
    // The first lookup waits until the test has moved on, so the asks queued behind it are
    // still waiting when their cells leave the view.
    std::mutex gate;
    gate.lock();
    bool first = true;
    // The loader has to exist before the AlbumCovers that uses it, yet its callback must reach
    // that object. The pointer closes the circle and is set before the first cells are asked for.
    AlbumCovers* covers = nullptr;
    coverart::CoverArtLoader loader(
        cache.path().toStdString(),
        [&](int viewer, const std::string& path, const QImage& image) {
            covers->answer(viewer, path, image);
        },
        [&](const std::string& path) -> std::optional<coverart::CoverImage> {
            {
                std::lock_guard lock(mutex);
                looked.insert(path);
                // exchange returns the old value, so the first call alone goes on to the gate and
                // later ones return at once. The block ends before the wait, so mutex is not held
                // while the gate is closed.
                if (!std::exchange(first, false))
                    return std::nullopt;
            }
            std::lock_guard wait(gate);
            return std::nullopt;
        });
    AlbumGridModel model;
    // Attached while the model is empty, so that it also watches the grid being filled.
    QAbstractItemModelTester tester(&model);
    QImage placeholder(300, 300, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    model.setPlaceholder(placeholder);
    model.setCoverSide(120);
    SongList songs;
    for (int i = 0; i < 100; ++i) {
        auto song = std::make_shared<SongObj>();
        // Starting at 1000 keeps the numbers at four digits, so sorting them as text matches their
        // order and song i lands in cell i. Counting from 0 would put "Album 10" before "Album 2".
        song->properties().album = "Album " + std::to_string(1000 + i);
        song->properties().artist = "Ann";
        song->properties().fpath = "/music/" + std::to_string(1000 + i) + ".flac";
        songs.push_back(song);
    }
    ReadingKeys keys;
    model.setGrid(AlbumGrid(songs, keys));
    AlbumCovers albumCovers(model, loader);
    covers = &albumCovers;

    albumCovers.showCells(0, 9);
    // Cells 1 to 9 are still waiting behind the gate, or not yet begun, when this call moves the
    // view away from them.
    albumCovers.showCells(50, 59);
    gate.unlock();
    ASSERT_TRUE(eventually([&] {
        // No lookup finds a picture, so hasCover turns true for a path answered with nothing as
        // well. The wait ends once all ten cells in view have an answer.
        for (int cell = 50; cell <= 59; ++cell)
            if (!model.hasCover(model.coverPathOf(cell)))
                return false;
        return true;
    }));
    std::lock_guard lock(mutex);
    for (const std::string& path : looked) {
        // "/music/" is 7 characters long, and stoi stops at the dot: "/music/1055.flac" gives
        // 1055, which is cell 55.
        const int cell = std::stoi(path.substr(7)) - 1000;
        // Cell 0 is allowed because its lookup may have begun before the view moved. If the
        // loader's thread was slower, it was never looked up, which passes too.
        EXPECT_TRUE(cell == 0 || (cell >= 50 && cell <= 59)) << path;
    }
    // A song without art shows the placeholder, at the grid's size.
    EXPECT_EQ(model.index(55).data(Qt::DecorationRole).value<QImage>().size(), QSize(120, 120));
}

} // namespace quavera::test
