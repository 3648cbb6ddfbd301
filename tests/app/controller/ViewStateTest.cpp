// The view as the user left it comes back at the next start.
#include "app/ui/ColumnLayout.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/TableModel.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QHeaderView>
#include <functional>

namespace quavera::test {

namespace {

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

QStringList shownNames(Controller& c) {
    QStringList names;
    for (const auto& song : c.library().records())
        names << QString::fromStdString(song->properties().name);
    return names;
}

struct ViewCase {
    const char* name;
    std::function<void(Controller&)> change;
    std::function<void(Controller&)> expectKept;
};

const ViewCase kViews[] = {
    {"ColumnsMovedResizedAndHidden",
     [](Controller& c) {
         QHeaderView* header = c.mainList->horizontalHeader();
         const int artist = c.mainList->tableModel()->columnIndex(QStringLiteral("artist"));
         header->moveSection(header->visualIndex(artist), 1);
         c.mainList->setColumnWidth(c.mainList->tableModel()->columnIndex(QStringLiteral("name")),
                                    313);
         c.showColumn(c.filenameMI);
     },
     [](Controller& c) {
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
         EXPECT_EQ(c.library().currentSort(), (SortDescriptor{"artist", false}));
         EXPECT_EQ(shownNames(c), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
     }},
    {"PlaylistInItsOwnOrder", [](Controller& c) { c.sourceList->selectRow(1, false); },
     [](Controller& c) {
         EXPECT_EQ(c.sourceList->selectedRow(), 1);
         EXPECT_TRUE(c.library().shownInOwnOrder());
         EXPECT_EQ(shownNames(c), (QStringList{"Delta", "Charlie"}));
     }},
    {"PlaylistSortedByName",
     [](Controller& c) {
         c.sourceList->selectRow(1, false);
         c.sortWithDescriptor({"name", true});
     },
     [](Controller& c) {
         EXPECT_EQ(c.sourceList->selectedRow(), 1);
         EXPECT_FALSE(c.library().shownInOwnOrder());
         EXPECT_EQ(shownNames(c), (QStringList{"Charlie", "Delta"}));
     }},
    {"FontChosen", [](Controller& c) { c.changeFont(QFont(QStringLiteral("Serif"), 17)); },
     [](Controller& c) {
         EXPECT_EQ(c.mainList->cellFont().family(), QStringLiteral("Serif"));
         EXPECT_EQ(c.mainList->cellFont().pointSize(), 17);
     }},
    {"TexturedBackground", [](Controller& c) { c.setTexture(nullptr); },
     [](Controller& c) {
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
         c.windowShouldZoom(c.mainWindow, {});
     },
     [](Controller& c) {
         EXPECT_TRUE(c.smallWindow->isVisible());
         EXPECT_FALSE(c.mainWindow->isVisible());
         EXPECT_EQ(c.smallWindow->geometry().topLeft(), QPoint(60, 70));
     }},
};

} // namespace

class ViewState : public ControllerFixture, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewState, ComesBackAtTheNextStart) {
    launchWithLibrary(fourSongsAndTwo());
    GetParam().change(*controller);
    restart();
    controller->showStartWindow();
    GetParam().expectKept(*controller);
}

INSTANTIATE_TEST_SUITE_P(EveryPart, ViewState, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

// A first start, with nothing kept: the main window, the first source, sorted by name.
TEST_F(ViewState, NothingKeptGivesTheDefaults) {
    launchWithLibrary(fourSongsAndTwo());
    controller->showStartWindow();
    EXPECT_TRUE(controller->mainWindow->isVisible());
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
    EXPECT_EQ(controller->library().currentSort(), (SortDescriptor{"name", true}));
    EXPECT_TRUE(controller->filenameMI->isChecked());
}

} // namespace quavera::test
