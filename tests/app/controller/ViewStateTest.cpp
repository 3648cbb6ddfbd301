// The view as the user left it comes back at the next start.
#include "app/controller/ViewState.h"

#include "app/ui/ColumnLayout.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/TableModel.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <functional>

namespace quavera::test {

namespace {

// The artists run against the names: ascending by name gives Alpha, Bravo, Charlie, Delta, which
// is also the order descending by artist (Dan, Cid, Bob, Ann). The library's own order, Delta,
// Alpha, Charlie, Bravo, matches neither. Playlist "Two" holds tracks 1 and 3, so it reads Delta,
// Charlie in its own order and Charlie, Delta by name.
std::string fourSongsAndTwo() {
    LibraryXml xml;
    const char* const names[] = {"Delta", "Alpha", "Charlie", "Bravo"};
    const char* const artists[] = {"Ann", "Dan", "Bob", "Cid"};
    for (int id = 1; id <= 4; ++id)
        xml.addTrack(track(id, names[id - 1], artists[id - 1]));
    xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4}));
    xml.addPlaylist(playlist("Two", {1, 3}));
    return xml.str();
}

// Reads records(), the rows of the selected source in their present order, so the result depends
// on both the selection and the sort.
QStringList shownNames(Controller& c) {
    QStringList names;
    for (const auto& song : c.library().records())
        names << QString::fromStdString(song->properties().name);
    return names;
}

// Shows or hides a column as its item in the header's menu does.
void clickHeaderMenuItem(Controller& c, const QString& title) {
    // The menu is owned here and must outlive the loop, as its actions are triggered from it. It
    // is asked for anew on each call, and a title that no item carries changes nothing, so a
    // misspelt one shows up only in the later expectations.
    const std::unique_ptr<QMenu> menu = c.headerMenu();
    for (QAction* item : menu->actions())
        if (item->text() == title)
            item->trigger();
}

// Takes the column's identifier, not its menu title: the item "Album" stands for the column
// "album". A hidden column has no index in the table model, which shows as a negative number.
bool shows(Controller& c, const char* column) {
    return c.mainList->tableModel()->columnIndex(QString::fromLatin1(column)) >= 0;
}

// One part of the view: change runs on the controller before the restart, expectKept on the one
// after it. The lambdas capture nothing, so whatever expectKept compares with must be written out
// in it again.
struct ViewCase {
    const char* name;
    std::function<void(Controller&)> change;
    std::function<void(Controller&)> expectKept;
};

// Each name becomes part of a test's name, so it must be unique and made of letters, digits or
// underscores.
const ViewCase kViews[] = {
    {"ColumnsMovedResizedAndHidden",
     [](Controller& c) {
         QHeaderView* header = c.mainList->horizontalHeader();
         const int artist = c.mainList->tableModel()->columnIndex(QStringLiteral("artist"));
         // moveSection() counts in places on the screen while the model gives a logical index, so
         // visualIndex() translates the start. The artist lands at place 1 and pushes the name to
         // place 2.
         header->moveSection(header->visualIndex(artist), 1);
         c.mainList->setColumnWidth(c.mainList->tableModel()->columnIndex(QStringLiteral("name")),
                                    313);
         // The column is on by default, so this call hides it.
         c.showColumn(c.filenameMI);
     },
     [](Controller& c) {
         // Each entry is "identifier=width" in the order seen; mid(1, 2) skips the first column
         // and takes the next two. The artist's 150 was not set above, the name's 313 was.
         EXPECT_EQ(columnLayout(c.mainList).mid(1, 2), (QStringList{"artist=150", "name=313"}));
         EXPECT_FALSE(columnsIn(columnLayout(c.mainList)).contains(QStringLiteral("fpath")));
         EXPECT_FALSE(c.filenameMI->isChecked());
         EXPECT_TRUE(c.ratingMI->isChecked());
     }},
    {"SortedByArtistDescending",
     [](Controller& c) {
         c.sortWithDescriptor({"artist", false});
     },
     [](Controller& c) {
         // The names alone can't tell this sort from the default one by name, as both give Alpha
         // to Delta; the descriptor does.
         EXPECT_EQ(c.library().currentSort(), (SortDescriptor{"artist", false}));
         EXPECT_EQ(shownNames(c), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
     }},
    {"PlaylistInItsOwnOrder", [](Controller& c) { c.sourceList->selectRow(1, false); },
     [](Controller& c) {
         // Row 0 is the library, row 1 the playlist "Two".
         EXPECT_EQ(c.sourceList->selectedRow(), 1);
         EXPECT_TRUE(c.library().shownInOwnOrder());
         EXPECT_EQ(shownNames(c), (QStringList{"Delta", "Charlie"}));
     }},
    {"PlaylistSortedByName",
     [](Controller& c) {
         c.sourceList->selectRow(1, false);
         // The sort goes to the source selected at the time, so the playlist has to be selected
         // first.
         c.sortWithDescriptor({"name", true});
     },
     [](Controller& c) {
         EXPECT_EQ(c.sourceList->selectedRow(), 1);
         EXPECT_FALSE(c.library().shownInOwnOrder());
         // The reverse of the playlist's own order, Delta and Charlie, so a lost sort would show
         // here.
         EXPECT_EQ(shownNames(c), (QStringList{"Charlie", "Delta"}));
     }},
    {"ColumnsAddedAndDefaultOnesHidden",
     [](Controller& c) {
         // Genre and Year are off at first and Album is on, so the same click adds the first two
         // and hides the third.
         clickHeaderMenuItem(c, QStringLiteral("Genre"));
         clickHeaderMenuItem(c, QStringLiteral("Year"));
         clickHeaderMenuItem(c, QStringLiteral("Album"));
     },
     [](Controller& c) {
         EXPECT_TRUE(shows(c, "Genre"));
         EXPECT_TRUE(shows(c, "Year"));
         EXPECT_FALSE(shows(c, "album"));
         EXPECT_TRUE(shows(c, "artist"));
         // Everything from Genre to the end must be exactly Genre and Year: added columns go last,
         // in the order they were clicked.
         EXPECT_EQ(columnsIn(columnLayout(c.mainList))
                       .mid(columnsIn(columnLayout(c.mainList)).indexOf(QStringLiteral("Genre"))),
                   (QStringList{"Genre", "Year"}));
     }},
    {"Volume", [](Controller& c) { c.player().setVolumeLevel(0.35f); },
     [](Controller& c) {
         EXPECT_FLOAT_EQ(c.player().volume(), 0.35f);
         // The slider counts in hundredths of the player's level: 0.35 stands at 35.
         EXPECT_EQ(c.volumeControll->value(), 35);
     }},
    {"EachSourceInItsOwnSort",
     [](Controller& c) {
         // The library is still selected here, so this sort is the library's; the next one is the
         // playlist's.
         c.sortWithDescriptor({"artist", false});
         c.sourceList->selectRow(1, false);
         c.sortWithDescriptor({"name", false});
     },
     [](Controller& c) {
         EXPECT_EQ(c.sourceList->selectedRow(), 1);
         EXPECT_EQ(shownNames(c), (QStringList{"Delta", "Charlie"}));
         // Descending by name gives Delta, Charlie, the same as the playlist's own order, so only
         // the descriptor proves that the sort came back.
         EXPECT_EQ(c.library().currentSort(), (SortDescriptor{"name", false}));
         // Selecting the library now must bring back its own sort, which was not the one in use
         // when the application was left.
         c.sourceList->selectRow(0, false);
         EXPECT_EQ(c.library().currentSort(), (SortDescriptor{"artist", false}));
         EXPECT_EQ(shownNames(c), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
     }},
    {"FontChosen", [](Controller& c) { c.changeFont(QFont(QStringLiteral("Serif"), 17)); },
     [](Controller& c) {
         EXPECT_EQ(c.mainList->cellFont().family(), QStringLiteral("Serif"));
         EXPECT_EQ(c.mainList->cellFont().pointSize(), 17);
     }},
    {"TexturedBackground", [](Controller& c) { c.setTexture(nullptr); },
     [](Controller& c) {
         // setTexture() switches the pattern on and off, so the single call before the restart
         // leaves it on. The cast is unchecked and relies on the main window being a MyWindow.
         EXPECT_TRUE(static_cast<MyWindow*>(c.mainWindow)->hasTexture());
         c.setTexture(nullptr); // the next use takes the pattern away
         EXPECT_FALSE(static_cast<MyWindow*>(c.mainWindow)->hasTexture());
     }},
    {"MainWindowSizeAndPlace",
     [](Controller& c) {
         c.mainWindow->setGeometry(40, 50, 720, 480);
         c.showStartWindow();
     },
     [](Controller& c) {
         EXPECT_TRUE(c.mainWindow->isVisible());
         EXPECT_EQ(c.mainWindow->geometry(), QRect(40, 50, 720, 480));
     }},
    {"MiniPlayerShown",
     [](Controller& c) {
         c.showStartWindow();
         c.smallWindow->setGeometry(60, 70, 420, 90);
         // Zooming the main window swaps it for the mini player. The mini player gets its place
         // beforehand, so it is already there when it appears.
         c.windowShouldZoom(c.mainWindow, {});
     },
     [](Controller& c) {
         EXPECT_TRUE(c.smallWindow->isVisible());
         EXPECT_FALSE(c.mainWindow->isVisible());
         EXPECT_EQ(c.smallWindow->geometry().topLeft(), QPoint(60, 70));
     }},
};

} // namespace

// Within quavera::test this name hides the class quavera::ViewState. The tests of that class
// itself therefore stand further down in namespace quavera, where the name means the class again.
// GetParam() is for the TEST_P only; the TEST_F tests on this fixture have no parameter.
class ViewState : public ControllerFixture, public ::testing::WithParamInterface<ViewCase> {};

// The controller is dereferenced again after restart(), since a reference taken earlier would
// belong to the run before it. The start window is shown before the check because some cases look
// at which window is visible; cases that need a window during the change show it themselves.
TEST_P(ViewState, ComesBackAtTheNextStart) {
    launchWithLibrary(fourSongsAndTwo());
    GetParam().change(*controller);
    restart();
    controller->showStartWindow();
    GetParam().expectKept(*controller);
}

INSTANTIATE_TEST_SUITE_P(EveryPart, ViewState, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

// The last column is stretched over the table's free width; a column added after a restart still
// lands where it is seen.
TEST_F(ViewState, AColumnAddedAfterARestartIsInView) {
    launchWithLibrary(fourSongsAndTwo());
    controller->showColumn(controller->filenameMI); // Rating is last
    // Wide enough to leave the last column free width to stretch over.
    controller->mainWindow->setGeometry(40, 50, 1400, 500);
    controller->showStartWindow();
    // Lets the resize and the header's layout take place before the restart, so that the stretched
    // state is the one left behind.
    QCoreApplication::processEvents();
    restart();
    controller->showStartWindow();
    QCoreApplication::processEvents();

    clickHeaderMenuItem(*controller, QStringLiteral("Genre"));
    QCoreApplication::processEvents();
    QHeaderView* header = controller->mainList->horizontalHeader();
    const int genre = controller->mainList->tableModel()->columnIndex(QStringLiteral("Genre"));
    // Stops here if the column was not added, as the position of section -1 would mean nothing.
    ASSERT_GE(genre, 0);
    // At least 40 pixels of the column have to be inside the viewport: in one 1000 wide, a start
    // at 950 passes and one at 960 does not.
    EXPECT_LT(header->sectionViewportPosition(genre) + 40, header->viewport()->width())
        << "Genre starts at " << header->sectionViewportPosition(genre) << " of "
        << header->viewport()->width() << ": "
        << columnLayout(controller->mainList).join(QStringLiteral(", ")).toStdString();
}

// A first start, with nothing kept: the main window, the first source, sorted by name.
TEST_F(ViewState, NothingKeptGivesTheDefaults) {
    launchWithLibrary(fourSongsAndTwo());
    controller->showStartWindow();
    EXPECT_TRUE(controller->mainWindow->isVisible());
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
    EXPECT_EQ(controller->library().currentSort(), (SortDescriptor{"name", true}));
    // The cases that call showColumn() with this item count on its being checked at first;
    // otherwise they would show the column instead of hiding it.
    EXPECT_TRUE(controller->filenameMI->isChecked());
}

} // namespace quavera::test

namespace quavera {
namespace {

// Each scale factor keeps its own window geometry: a run at another leaves this one's alone.
TEST(ViewStateValues, EachScaleFactorKeepsItsOwnWindow) {
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(QStringLiteral("defaults.conf")));
    const QByteArray usual("usual"), doubled("doubled");
    // Every step builds a new ViewState, so values can pass from one to the next only through the
    // shared defaults.
    ViewState(defaults, 1.0).setGeometry(ViewState::Window::Main, usual);
    // The first run at twice the size starts from the usual window.
    EXPECT_EQ(ViewState(defaults, 2.0).geometry(ViewState::Window::Main), usual);
    ViewState(defaults, 2.0).setGeometry(ViewState::Window::Main, doubled);

    // Writing at 2.0 must leave the value for 1.0 as it was.
    EXPECT_EQ(ViewState(defaults, 1.0).geometry(ViewState::Window::Main), usual);
    EXPECT_EQ(ViewState(defaults, 2.0).geometry(ViewState::Window::Main), doubled);
    EXPECT_TRUE(ViewState(defaults, 1.0).geometry(ViewState::Window::MiniPlayer).isEmpty());
}

TEST(ViewStateValues, TheSortKeptBeforeEachSourceHadItsOwnGoesToTheSelectedSource) {
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(QStringLiteral("defaults.conf")));
    // The selected source is kept as hexadecimal text: "a1" is the source asked for below as 0xa1.
    defaults.setObjectForKey(QStringLiteral("a1"), QStringLiteral("QuaveraSelectedSource"));
    defaults.setObjectForKey(QStringLiteral("artist"), QStringLiteral("QuaveraSortColumn"));
    defaults.setObjectForKey(false, QStringLiteral("QuaveraSortAscending"));

    EXPECT_EQ(ViewState(defaults, 1.0).sortOf(0xa1), (SortDescriptor{"artist", false}));
    // Asked again through a new ViewState: the first answer must not use up the kept sort.
    EXPECT_EQ(ViewState(defaults, 1.0).sortOf(0xa1), (SortDescriptor{"artist", false}));
    // The old keys held one sort for the whole application; a source that was not the selected one
    // gets none of it.
    EXPECT_FALSE(ViewState(defaults, 1.0).sortOf(0xa2));
}

} // namespace
} // namespace quavera
