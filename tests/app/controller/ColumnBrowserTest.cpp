// The column browser above the song table, driven through the menu and real clicks.
#include "app/ui/ColumnBrowserView.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTest>

namespace quavera::test {

namespace {

// Genre and Album are appended as further key-value text to what track() gives, so the result is
// still the inside of one track entry, ready for addTrack().
std::string songWith(std::int64_t id, std::string_view name, std::string_view artist,
                     std::string_view genre, std::string_view album) {
    return track(id, name, artist) + kv("Genre", str(genre)) + kv("Album", str(album));
}

// The counts and names expected in the tests are worked out from this table. Jazz holds Alpha,
// Bravo and Echo, Rock holds Delta and Charlie. Ann is in both genres, so narrowing to Jazz must
// cut her count from 3 to 1.
std::string fiveSongs() {
    LibraryXml xml;
    xml.addTrack(songWith(1, "Delta", "Ann", "Rock", "Red"));
    xml.addTrack(songWith(2, "Alpha", "Dan", "Jazz", "Blue"));
    xml.addTrack(songWith(3, "Charlie", "Ann", "Rock", "Green"));
    xml.addTrack(songWith(4, "Bravo", "Cid", "Jazz", "Blue"));
    xml.addTrack(songWith(5, "Echo", "Ann", "Jazz", "Gray"));
    xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4, 5}));
    return xml.str();
}

QStringList shownNames(Controller& c) {
    QStringList names;
    for (const auto& song : c.library().records())
        names << QString::fromStdString(song->properties().name);
    return names;
}

// The browser must be the first widget in the splitter. Otherwise the cast gives null, which the
// helpers below dereference.
ColumnBrowserView* browserOf(Controller& c) {
    return qobject_cast<ColumnBrowserView*>(c.browseSplit->widget(0));
}

// Joins the value and count columns of each row, as in "Jazz 3". Row 0 is the "All" row, so the
// values themselves start at row 1.
QStringList paneTexts(Controller& c, std::size_t pane) {
    QTableView* view = browserOf(c)->paneView(pane);
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, 0).data().toString() + QLatin1Char(' ') +
                     view->model()->index(row, 1).data().toString();
    return texts;
}

// visualRect() answers in viewport coordinates, so the click goes to the viewport and not to the
// view. The row must be laid out and within sight for the click to meet it.
void clickRow(Controller& c, std::size_t pane, int row,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTableView* view = browserOf(c)->paneView(pane);
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
}

class ColumnBrowserShown : public ControllerFixture {
protected:
    // The window gets its size and is shown before the browser is switched on. The pending events
    // are then run so that the panes are laid out when the first click is aimed.
    void SetUp() override {
        ControllerFixture::SetUp();
        launchWithLibrary(fiveSongs());
        controller->mainWindow->resize(1000, 700);
        controller->showStartWindow();
        controller->menu.columnBrowser->trigger();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ColumnBrowserShown, ClicksInThePanesNarrowTheOtherPanesAndTheTable) {
    Controller& c = *controller;
    ASSERT_TRUE(browserOf(c)->isVisible());
    EXPECT_EQ(paneTexts(c, 0), (QStringList{"All (2 Genres) 5", "Jazz 3", "Rock 2"}));
    EXPECT_EQ(browserOf(c)->paneView(1)->accessibleName(), QStringLiteral("Artist"));

    clickRow(c, 0, 1); // Jazz
    EXPECT_EQ(paneTexts(c, 1), (QStringList{"All (3 Artists) 3", "Ann 1", "Cid 1", "Dan 1"}));
    EXPECT_EQ(paneTexts(c, 2), (QStringList{"All (2 Albums) 3", "Blue 2", "Gray 1"}));
    EXPECT_EQ(shownNames(c), (QStringList{"Alpha", "Bravo", "Echo"}));

    clickRow(c, 2, 1);                      // Blue
    // Row 2 is still Cid because the choice of Blue, in the pane to the right, leaves the artist
    // pane listing Ann, Cid and Dan.
    clickRow(c, 1, 2, Qt::ControlModifier); // Cid added to "All": Cid alone
    EXPECT_EQ(shownNames(c), (QStringList{"Bravo"}));
    clickRow(c, 1, 3, Qt::ControlModifier); // and Dan
    EXPECT_EQ(shownNames(c), (QStringList{"Alpha", "Bravo"}));
    // Only the artist choice is lifted. Jazz and Blue still hold, or Echo, which is on Gray, would
    // come back.
    clickRow(c, 1, 0); // All artists
    EXPECT_EQ(shownNames(c), (QStringList{"Alpha", "Bravo"}));
    QCoreApplication::processEvents(); // the status line is written once per turn
    EXPECT_EQ(c.statusLine->text().left(7), QStringLiteral("2 songs"));
}

TEST_F(ColumnBrowserShown, TheSearchNarrowsThePanesAndHidingTheBrowserShowsAll) {
    Controller& c = *controller;
    clickRow(c, 0, 2); // Rock
    c.searchField->setText(QStringLiteral("Charlie"));
    c.search(c.searchField);
    // The panes count just the songs the search finds, and the heading turns to the singular
    // "Genre" for one.
    EXPECT_EQ(paneTexts(c, 0), (QStringList{"All (1 Genre) 1", "Rock 1"}));
    EXPECT_EQ(shownNames(c), (QStringList{"Charlie"}));

    c.searchField->setText(QString());
    c.search(c.searchField);
    // Rock outlives the search: clearing the text gives back its two songs, not all five.
    EXPECT_EQ(shownNames(c), (QStringList{"Charlie", "Delta"}));
    c.menu.columnBrowser->trigger();
    EXPECT_FALSE(browserOf(c)->isVisible());
    EXPECT_EQ(shownNames(c).size(), 5);
}

TEST_F(ColumnBrowserShown, ComposerAndGroupingPanesComeInFromTheMenu) {
    Controller& c = *controller;
    c.menu.browserFields[0]->trigger(); // Genre out
    c.menu.browserFields[2]->trigger(); // Composer in
    QCoreApplication::processEvents();
    // Composer takes the first pane although it was added last, so panes follow the order of the
    // fields and not the order of switching on.
    EXPECT_EQ(browserOf(c)->paneView(0)->model()->headerData(0, Qt::Horizontal),
              QStringLiteral("Composer"));
    // No song has a Composer key, so all five are gathered under "Unknown", which counts as one
    // composer.
    EXPECT_EQ(paneTexts(c, 0), (QStringList{"All (1 Composer) 5", "Unknown 5"}));
    // The last pane cannot be taken out.
    c.menu.browserFields[2]->trigger();
    c.menu.browserFields[3]->trigger();
    c.menu.browserFields[4]->trigger();
    EXPECT_TRUE(c.menu.browserFields[4]->isChecked());
}

TEST_F(ColumnBrowserShown, PanesAndChoicesComeBackAtTheNextStart) {
    clickRow(*controller, 0, 1); // Jazz
    clickRow(*controller, 1, 1); // Ann
    restart();
    // Taken after restart() so that the reference is to the controller now in use.
    Controller& c = *controller;
    EXPECT_TRUE(c.menu.columnBrowser->isChecked());
    // Jazz and Ann together leave Echo alone, which shows that both choices were restored.
    EXPECT_EQ(shownNames(c), (QStringList{"Echo"}));
    EXPECT_EQ(browserOf(c)->paneView(1)->selectionModel()->selectedRows().value(0).row(), 1);
}

} // namespace quavera::test
