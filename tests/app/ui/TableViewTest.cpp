/*
 * Sends real key, mouse and drop events to a table in a shown window and checks selection,
 * renaming, posted notifications, drags and drops. A small data source supplies four names and the
 * songs to drag, and records what is dropped; the drags the table begins are collected by a
 * recording session. The text field takes the focus at the start, so a test that needs a focused
 * table has to set that itself, and the first-click test relies on its absence.
 */
#include "app/library/TrackItems.h"
#include "app/ui/MyTableView.h"
#include "app/ui/TableDataSource.h"
#include "app/ui/TableModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "tests/support/TableGestures.h"
#include "tests/support/TrackItemList.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quavera::test {

namespace {

// Rows of names; the songs it hands out for a drag are set by the test.
class NameSource : public TableDataSource {
public:
    int numberOfRowsInTableView(const MyTableView*) const override {
        return static_cast<int>(names.size());
    }
    // Only the name column has content. The others get an invalid QVariant and show nothing.
    QVariant objectValueForTableColumn(const MyTableView*, const TableColumn& column,
                                       int row) const override {
        return column.identifier == QLatin1String("pname") ? QVariant(names.at(row)) : QVariant();
    }
    // The column is ignored, as the name column is the only editable one. Reloading makes the
    // table show the new name.
    void setObjectValue(MyTableView* table, const QVariant& value, const TableColumn&,
                        int row) override {
        names[row] = value.toString();
        table->reloadData();
    }
    // Returns what the test has set, whatever rows are selected. So a test can have selected rows
    // without songs, and the reverse.
    TrackItems getSelectedPaths() const override { return selectedSongs; }
    // The first row refuses drops and the rest take them, which gives the tests one target of each
    // sort.
    bool acceptsDrop(const MyTableView*, int row) const override { return row != 0; }
    // Both vectors grow together: the items and the row of one drop are at the same index.
    void addToPlaylist(MyTableView*, int row, const TrackItems& items) override {
        added.push_back(items);
        dropRows.push_back(row);
    }

    // The tests count on this order: Mix is row 1, "qu" finds Quiet in row 3 and "R" finds Road in
    // row 2.
    QStringList names{"Library", "Mix", "Road", "Quiet"};
    TrackItems selectedSongs;
    std::vector<TrackItems> added;
    std::vector<int> dropRows;
};

// The title repeats the identifier. Only the editable flag differs between the two columns, and it
// decides whether a click can open an editor.
std::shared_ptr<TableColumn> textColumn(const char* identifier, bool editable) {
    auto column = std::make_shared<TableColumn>();
    column->identifier = QLatin1String(identifier);
    column->title = QLatin1String(identifier);
    column->editable = editable;
    return column;
}

} // namespace

// A window holding a table with an icon and a name column, and a field that
// holds the focus at first.
class TableView : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        // Adding the widgets to the window's layout makes them its children, so the window deletes
        // them and the fixture must not.
        layout->addWidget(field);
        layout->addWidget(table);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        table->addTableColumn(textColumn("img", false));
        table->addTableColumn(textColumn("pname", true));
        table->setDataSource(&source);
        table->viewport()->setAcceptDrops(true);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // Focus only takes effect in an active window, so the wait comes before setFocus. If it
        // fails, the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    QPoint name(int row) const { return cellCenter(table, row, "pname"); }
    QPoint icon(int row) const { return cellCenter(table, row, "img"); }
    QList<int> selection() const { return table->selectedRows(); }
    // The in-place editor, while one is open.
    QLineEdit* editor() const {
        // A negative row means that no editor is open. An open one holds the window's focus, which
        // is how it is found; a focus widget that is no line edit gives null.
        return table->editedRow() >= 0 ? qobject_cast<QLineEdit*>(window.focusWidget()) : nullptr;
    }

    RecordingDragSession drags;
    // Declared before the window, hence destroyed after it: the table goes with the window while
    // its data source still exists.
    NameSource source;
    QWidget window;
    QLineEdit* field = new QLineEdit;
    MyTableView* table = new MyTableView;
};

TEST_F(TableView, TheFiveKeysPostTheirNotificationsAndArrowsUpAndDownMoveTheSelection) {
    struct Key {
        Qt::Key key;
        const char* notification;
    };
    // Six keys for five notifications, as Backspace and Delete both ask for removal.
    const Key keys[] = {{Qt::Key_Backspace, notifications::RM_RECORD_FROM_LIST},
                        {Qt::Key_Delete, notifications::RM_RECORD_FROM_LIST},
                        {Qt::Key_Return, notifications::PLAY_SELECTED},
                        {Qt::Key_Space, notifications::PLAY},
                        {Qt::Key_Left, notifications::PLAY_PREV},
                        {Qt::Key_Right, notifications::PLAY_NEXT}};
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<std::string> posted;
    std::vector<NotificationCenter::Token> tokens;
    for (const char* name :
         {notifications::RM_RECORD_FROM_LIST, notifications::PLAY_SELECTED, notifications::PLAY,
          notifications::PLAY_PREV, notifications::PLAY_NEXT})
        tokens.push_back(center.addObserver(name, [&posted](const Notification& note) {
            EXPECT_EQ(note.object, nullptr);
            posted.push_back(note.name);
        }));
    table->selectRow(1, false);
    for (const Key& key : keys) {
        posted.clear();
        QTest::keyClick(table, key.key);
        // Comparing the whole vector also catches a key that posts twice or posts something else
        // besides.
        EXPECT_EQ(posted, std::vector<std::string>{key.notification}) << key.notification;
    }
    // None of the six keys may move the selection, not even Left and Right, which a plain table
    // view uses for moving between cells.
    EXPECT_EQ(selection(), QList<int>{1});
    posted.clear();
    // From row 1 Down goes to 2, then two Ups go over 1 to 0. The arrows belong to the table alone
    // and post nothing.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(selection(), QList<int>{2});
    QTest::keyClick(table, Qt::Key_Up);
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(selection(), QList<int>{0});
    EXPECT_TRUE(posted.empty());
    // The center outlives this test. An observer left in it would write into a vector that no
    // longer exists.
    for (auto token : tokens)
        center.removeObserver(token);
}

TEST_F(TableView, FirstClickOnAnUnfocusedTableOnlySelectsTheSecondRenamesWithTextSelected) {
    // Row 1 is selected while the text field has the focus, so the first click finds its row
    // selected and still must not rename it.
    table->selectRow(1, false);
    click(table, name(1));
    EXPECT_TRUE(table->hasFocus());
    EXPECT_FALSE(MyTableView::shouldEdit());
    EXPECT_EQ(editor(), nullptr);

    click(table, name(1));
    ASSERT_NE(editor(), nullptr);
    // With the old name selected, typing replaces it. Otherwise the result would be a mixture of
    // "Mix" and "Drive".
    EXPECT_EQ(editor()->selectedText(), QStringLiteral("Mix"));
    QTest::keyClicks(editor(), QStringLiteral("Drive"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the edit is committed from the event loop
    EXPECT_EQ(source.names[1], QStringLiteral("Drive"));
}

TEST_F(TableView, ASecondClickRenamesOnlyTheSoleSelectedRowAndOnlyOnTheName) {
    struct Case {
        const char* name;
        QList<int> selected;
        int clickedRow;
        bool onName;
    };
    const Case cases[] = {
        {"another row", {1}, 2, true},
        {"a row of several selected", {1, 2}, 1, true},
        {"the icon column", {1}, 1, false},
    };
    for (const Case& c : cases) {
        // The focus is set first, so that a missing editor is due to the case itself and not to
        // the rule about the first click.
        table->setFocus();
        table->deselectAll();
        for (int row : c.selected)
            table->selectRow(row, true);
        // In the first case row 1 is selected and row 2 clicked: the click may select the row but
        // not open an editor on it.
        click(table, c.onName ? name(c.clickedRow) : icon(c.clickedRow));
        EXPECT_EQ(editor(), nullptr) << c.name;
    }
}

TEST_F(TableView, AClickBelowTheLastRowChangesNoSelection) {
    table->selectRow(2, false);
    // Two pixels above the lower edge. With only four rows in a window 300 high, that point lies
    // below the last one.
    click(table, QPoint(name(0).x(), table->viewport()->height() - 2));
    EXPECT_EQ(selection(), QList<int>{2});
    EXPECT_EQ(table->clickedRow(), -1);
}

TEST_F(TableView, AClickOnARowOfAMultipleSelectionSelectsThatRowAloneAtItsRelease) {
    table->setFocus();
    for (int row : {0, 1, 3})
        table->selectRow(row, true);
    // Pressed but not released, as the selection has to survive the press; otherwise dragging
    // several rows would carry only one.
    press(table, name(1));
    EXPECT_EQ(selection(), (QList<int>{0, 1, 3})); // kept while it may still become a drag
    release(table, name(1));
    EXPECT_EQ(selection(), QList<int>{1});
    EXPECT_EQ(table->selectedRow(), 1);
    // The release leaves row 1 as the sole selected row, yet the same click must not count as the
    // second one that renames.
    EXPECT_EQ(editor(), nullptr);
    click(table, name(2));
    EXPECT_EQ(selection(), QList<int>{2});
}

TEST_F(TableView, DoubleClickSendsTheActionsWithTheClickedRowAndStartsNoRename) {
    std::vector<int> doubleClicked;
    // The row is read inside the action, so it has to be set by the time the action runs. One
    // entry in the vector means one call per double click.
    table->setDoubleAction([&](MyTableView* t) { doubleClicked.push_back(t->clickedRow()); });
    doubleClick(table, name(2));
    EXPECT_EQ(doubleClicked, std::vector<int>{2});
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(TableView, ASidewaysDragCarriesTheSelectedSongsAsAPropertyList) {
    // The order is neither sorted nor that of the rows, so the comparison shows that the list is
    // passed on as the source gave it.
    source.selectedSongs = ids({7, 3, 9});
    table->selectRow(0, false);
    table->selectRow(2, true);
    const QPoint from = name(2);
    dragSideways(table, from);
    ASSERT_EQ(drags.drags.size(), 1u);
    const DragRequest& drag = drags.drags[0].request;
    EXPECT_EQ(drags.drags[0].source, table);
    EXPECT_EQ(trackItemsFromPlist(drag.text.toStdString()), ids({7, 3, 9}));
    EXPECT_TRUE(drag.text.startsWith(QStringLiteral("<?xml")));
    // The image's top lines up with the first selected row's top, row 0.
    const QPoint dragEvent = from + QPoint(12, 1);
    // The hot spot is the pointer's place within the image. Across it equals the event's position,
    // downwards it is counted from the top of row 0. With row 0 at the viewport's top, it is the
    // event's position itself.
    EXPECT_EQ(drag.hotSpot, dragEvent - QPoint(0, table->rowViewportPosition(0)));
    // The image starts at row 0 and must reach the lower edge of row 2, the last selected row.
    EXPECT_GE(drag.image.height(), table->rowViewportPosition(2) + table->rowHeight(2));
    EXPECT_EQ(selection(), (QList<int>{0, 2}));
}

// Two halves: first songs without a selected row, then a selected row without songs. A drag needs
// both.
TEST_F(TableView, NoDragStartsWithoutSelectedRowsOrWithoutSongs) {
    source.selectedSongs = ids({1});
    dragSideways(table, QPoint(name(0).x(), table->viewport()->height() - 2)); // below the rows
    source.selectedSongs.clear();
    table->selectRow(1, false);
    dragSideways(table, name(1));
    EXPECT_TRUE(drags.drags.empty());
}

TEST_F(TableView, AStraightVerticalMoveFromAnotherRowSelectsByDraggingAndStartsNoDrag) {
    // There are songs to carry, so if no drag starts, it is because of the gesture.
    source.selectedSongs = ids({1});
    table->setFocus();
    table->selectRow(3, false);
    const QPoint from = name(0);
    // The press is on row 0, outside the selection. Moving straight down to row 2 sweeps over rows
    // 0 to 2, and the earlier selection of row 3 is dropped.
    press(table, from);
    moveTo(table, from + QPoint(0, 2));
    moveTo(table, from + QPoint(0, 4));
    moveTo(table, name(2));
    release(table, name(2));
    EXPECT_TRUE(drags.drags.empty());
    EXPECT_EQ(selection(), (QList<int>{0, 1, 2}));
}

TEST_F(TableView, AStraightVerticalDragFromTheSelectionCarriesIt) {
    source.selectedSongs = ids({5, 6});
    table->setFocus();
    table->selectRow(1, false);
    table->selectRow(2, true);
    const QPoint from = name(2);
    // The same straight movement as in the test before, but begun on a selected row, so it carries
    // the selection and does not sweep out a new one.
    press(table, from);
    moveTo(table, from + QPoint(0, 2));
    moveTo(table, from + QPoint(0, 6));
    release(table, from + QPoint(0, 6));
    ASSERT_EQ(drags.drags.size(), 1u);
    EXPECT_EQ(trackItemsFromPlist(drags.drags[0].request.text.toStdString()), ids({5, 6}));
    EXPECT_EQ(selection(), (QList<int>{1, 2})); // a drag is no click: the selection stays
}

TEST_F(TableView, DropsOfTrackItemsReachTheDataSourceAnythingElseAddsNothing) {
    struct Case {
        const char* name;
        QString text;
    };
    const Case refused[] = {
        {"plain text", QStringLiteral("a few words from an editor")},
        {"malformed XML", QStringLiteral("<plist><array><dict><key>Track ID</key>")},
        {"a dictionary", QStringLiteral("<plist><dict><key>Track ID</key><integer>1</integer>"
                                        "</dict></plist>")},
        {"an item without a track", QStringLiteral("<plist><array><dict/></array></plist>")},
        {"an item that is text",
         QStringLiteral("<plist><array><string>1</string></array></plist>")},
        {"empty", QString()},
    };
    // Row 3 takes drops, so nothing being added is due to the text and not to the row.
    for (const Case& c : refused) {
        EXPECT_TRUE(dropText(table, c.text, name(3))) << c.name; // text is taken in ...
        EXPECT_TRUE(source.added.empty()) << c.name;             // ... and adds nothing
    }
    ASSERT_TRUE(
        dropText(table, QString::fromStdString(trackItemsToPlist(ids({4, 4, 2}))), name(3)));
    // Order and repeats are kept: 4, 4, 2 arrive as three items, since a playlist may hold a song
    // twice.
    EXPECT_EQ(source.added, std::vector<TrackItems>{ids({4, 4, 2})});
    EXPECT_EQ(source.dropRows, std::vector<int>{3}); // the row under the pointer
    // A row the data source refuses takes nothing.
    dropText(table, QString::fromStdString(trackItemsToPlist(ids({1}))), name(0));
    EXPECT_EQ(source.added.size(), 1u);
}

TEST_F(TableView, DragsWithoutTextAreRefusedOnEntering) {
    QMimeData data;
    // The only format offered is raw bytes, so the data has no text and the table refuses it
    // before any drop.
    data.setData(QStringLiteral("application/octet-stream"), QByteArray("x"));
    QDragEnterEvent enter(name(0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // A table names itself as the sender only for the string type and answers null for the image
    // type.
    EXPECT_EQ(table->validRequestorForSendType(QStringLiteral("NSStringPboardType"), QString()),
              table);
    EXPECT_EQ(table->validRequestorForSendType(QStringLiteral("NSTIFFPboardType"), QString()),
              nullptr);
}

TEST_F(TableView, SetFontReachesTheColumnsPresentAndFitsTheRowsToIt) {
    const int rowHeight = table->rowHeight(0);
    const QFont before = table->tableModel()->index(0, 1).data(Qt::FontRole).value<QFont>();
    // The shared pointer keeps the column alive while it is out of the table, so the same object
    // can be added again at the end.
    auto icons = table->tableColumnWithIdentifier(QStringLiteral("img"));
    table->removeTableColumn(icons);
    QFont big(QStringLiteral("Serif"), 30);
    table->setFont(big);
    // With the icon column gone, the name column has moved from index 1 to 0.
    EXPECT_EQ(table->tableModel()->index(0, 0).data(Qt::FontRole).value<QFont>(), big);
    EXPECT_GE(table->rowHeight(0), QFontMetrics(big).height()); // not cut
    // Only the cells take the new font; the table widget keeps its own.
    EXPECT_NE(table->font(), big);
    table->setFont(QFont(QStringLiteral("Serif"), 6));
    EXPECT_EQ(table->rowHeight(0), rowHeight); // never below the usual height
    table->setFont(big);
    table->addTableColumn(icons); // hidden while the font was set: keeps its old one
    // The icon column comes back at the end, as index 1. Its font is compared with one read from
    // the name column, as both columns began with the same font.
    EXPECT_EQ(table->tableModel()->index(0, 1).data(Qt::FontRole).value<QFont>(), before);
}

} // namespace quavera::test

namespace quavera::test {

TEST_F(TableView, CtrlClickAddsOrTakesARowShiftClickSelectsARange) {
    click(table, name(0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, name(2));
    EXPECT_EQ(selection(), (QList<int>{0, 2}));
    // Ctrl-click on a selected row takes it out and does not move the anchor, which stays at row
    // 2.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, name(0));
    EXPECT_EQ(selection(), (QList<int>{2}));
    // The range runs from the anchor at row 2 up to row 0. The next Shift-click replaces it with
    // rows 2 to 3 and does not extend it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, name(0));
    EXPECT_EQ(selection(), (QList<int>{0, 1, 2}));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, name(3));
    EXPECT_EQ(selection(), (QList<int>{2, 3})); // from the same anchor
    click(table, name(1));
    EXPECT_EQ(selection(), (QList<int>{1}));
}

TEST_F(TableView, TypingSelectsTheFirstRowWhoseSortedColumnStartsWithIt) {
    // The search looks in the highlighted column, so the name column has to be made that one
    // first.
    table->tableModel()->setHighlightedTableColumn(QStringLiteral("pname"));
    table->setFocus();
    // Small letters find "Quiet", so case does not matter.
    QTest::keyClicks(table, QStringLiteral("qu"));
    EXPECT_EQ(selection(), QList<int>{3});
    // Letters typed within this interval join into one search. Waiting a little longer makes "R" a
    // new one and not the end of "quR".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(table, QStringLiteral("R"));
    EXPECT_EQ(selection(), QList<int>{2});
}

TEST_F(TableView, TabLeavesTheTableInsteadOfWalkingItsCells) {
    table->selectRow(1, false);
    table->setFocus();
    // By default a Qt table view uses Tab to go from cell to cell. Here the focus leaves the table
    // and the selected row stays.
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_FALSE(table->hasFocus());
    EXPECT_EQ(selection(), QList<int>{1});
}

} // namespace quavera::test
