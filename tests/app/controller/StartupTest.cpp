/*
 * Checks what a newly started controller offers: its columns and menu marks, its window titles,
 * and the notifications that table keys and closing the main window send. Tests listen on the
 * shared NotificationCenter. Since the observers write to local variables, each test removes its
 * observer before those go out of scope.
 */
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/TableModel.h"
#include "platform/core/NotificationNames.h"
#include "tests/support/ControllerFixture.h"

#include <QAction>
#include <QTest>

namespace quavera::test {

using Startup = ControllerFixture;

TEST_F(Startup, StatusAndRatingColumnsShowImagesAndTheOptionalColumnsStartShown) {
    start();
    for (const char* id : {"i", "rating"})
        EXPECT_EQ(
            controller->mainList->tableColumnWithIdentifier(QString::fromLatin1(id))->dataCell,
            TableColumn::Cell::Image);
    // The columns the header menu hides and shows again.
    EXPECT_TRUE(controller->mainList->tableColumnWithIdentifier(QStringLiteral("fpath")));
    EXPECT_TRUE(controller->filenameMI->isChecked());
    EXPECT_TRUE(controller->mainList->tableColumnWithIdentifier(QStringLiteral("rating")));
    EXPECT_TRUE(controller->ratingMI->isChecked());
    EXPECT_EQ(controller->mainList->tableModel()->highlightedTableColumn(), QStringLiteral("name"));
}

TEST_F(Startup, MainWindowIsTitledQuaveraAndTheMiniPlayerHasSpacesAround) {
    start();
    EXPECT_EQ(controller->mainWindow->windowTitle(), QStringLiteral("Quavera"));
    // The spaces are part of the title, so the two windows have different titles.
    EXPECT_EQ(controller->smallWindow->windowTitle(), QStringLiteral(" Quavera "));
    EXPECT_NE(controller->playButton, nullptr);
}

// Both tables must send the same notification for a key, so each of the five keys is tried on each
// table.
TEST_F(Startup, TablesTurnTheirKeysIntoNotifications) {
    start();
    struct Case {
        Qt::Key key;
        const char* name;
    };
    const Case cases[] = {{Qt::Key_Delete, notifications::RM_RECORD_FROM_LIST},
                          {Qt::Key_Return, notifications::PLAY_SELECTED},
                          {Qt::Key_Space, notifications::PLAY},
                          {Qt::Key_Left, notifications::PLAY_PREV},
                          {Qt::Key_Right, notifications::PLAY_NEXT}};
    for (MyTableView* table : {controller->mainList, controller->sourceList}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            int seen = 0;
            // A notification without an object adds 1, one with an object adds 100. A sum of 1
            // therefore means exactly one was sent, and without an object; two would give 2, a
            // wrong one 100.
            const auto token = NotificationCenter::defaultCenter().addObserver(
                c.name, [&](const Notification& n) { seen += n.object == nullptr ? 1 : 100; });
            QTest::keyClick(table, c.key);
            NotificationCenter::defaultCenter().removeObserver(token);
            EXPECT_EQ(seen, 1);
        }
    }
}

TEST_F(Startup, ClosingTheMainWindowPostsClosingWindowAndKeepsIt) {
    start();
    int seen = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        notifications::CLOSING_WINDOW, [&](const Notification&) { ++seen; });
    controller->mainWindow->show();
    controller->mainWindow->close();
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(seen, 1);
    // Closing only hides the window: the same object must be able to show itself again.
    controller->mainWindow->show();
    EXPECT_TRUE(controller->mainWindow->isVisible());
}

} // namespace quavera::test
