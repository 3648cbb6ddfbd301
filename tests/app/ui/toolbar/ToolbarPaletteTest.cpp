/*
 * Tests the customization palette against a running toolbar. The palette has two list models, one
 * for the toolbar's row and one for the allowed items, and a drop on either edits the toolbar's
 * arrangement. The tests read the result back from the toolbar itself, which must agree with the
 * row. Most drops call the model directly through drop(); one test sends the drag events to the
 * view, and the last uses activation, the Delete key and the restore button.
 */
#include "app/ui/toolbar/ToolbarPalette.h"

#include "tests/app/ui/WindowsFixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace quavera::test {

class Palette : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        start();
        palette = toolbar()->runCustomizationPalette();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use palette without checking it.
        ASSERT_TRUE(palette);
        // The testers check the model's signals and indexes on later edits and abort at the first
        // broken rule. Each has its model as parent and is deleted with it.
        for (ToolbarItemListModel* model : {palette->toolbarModel(), palette->paletteModel()})
            new QAbstractItemModelTester(
                model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
    }
    // Gives -1 when the palette does not list the identifier.
    int paletteRow(const char* identifier) const {
        return static_cast<int>(
            palette->paletteModel()->identifiers().indexOf(QString::fromLatin1(identifier)));
    }
    // What the toolbar row holds, and what the toolbar shows.
    QStringList rowIdentifiers() const { return palette->toolbarModel()->identifiers(); }
    // Takes ownership of data and deletes it on return, whether the drop was accepted or not, so
    // callers must not use the pointer afterwards. A row of -1 names no position: the toolbar row
    // then appends.
    bool drop(ToolbarItemListModel* target, QMimeData* data, int row) {
        std::unique_ptr<QMimeData> owned(data);
        return target->dropMimeData(data, Qt::MoveAction, row, 0, {});
    }

    ToolbarPalette* palette = nullptr;
};

TEST_F(Palette, ListsEveryAllowedItemByItsPaletteLabel) {
    QStringList labels;
    ToolbarItemListModel* model = palette->paletteModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        labels.append(model->index(row).data(Qt::DisplayRole).toString());
        EXPECT_FALSE(model->index(row).data(Qt::DecorationRole).value<QIcon>().isNull())
            << labels.last().toStdString();
    }
    EXPECT_EQ(labels, (QStringList{"Search", "Play", "Previous", "Next", "Volume", "Song Control",
                                   "Mini Player", "Print", "Colors", "Fonts", "Customize",
                                   "Flexible Space", "Space", "Separator"}));
    EXPECT_EQ(rowIdentifiers(), toolbarIdentifiers());
}

// The drops build on one another. Print dropped at row 1 gives Play, Print, Previous; moving Play
// to the end leaves Print in front, so row 0 in the last drop is Print.
TEST_F(Palette, DragsAddReorderAndRemove) {
    ToolbarItemListModel* row = palette->toolbarModel();
    ToolbarItemListModel* items = palette->paletteModel();

    // From the palette into the toolbar, before the second item.
    ASSERT_TRUE(drop(row, items->mimeDataForRow(paletteRow(NSToolbarPrintItemIdentifier)), 1));
    EXPECT_EQ(toolbarIdentifiers().mid(0, 3),
              (QStringList{id(PlayToolbarIdentifier), id(NSToolbarPrintItemIdentifier),
                           id(PreviousToolbarIdentifier)}));
    // Within the toolbar: Play to the end.
    ASSERT_TRUE(drop(row, row->mimeDataForRow(0), -1));
    EXPECT_EQ(toolbarIdentifiers().last(), id(PlayToolbarIdentifier));
    EXPECT_EQ(toolbarIdentifiers().first(), id(NSToolbarPrintItemIdentifier));
    // From the toolbar onto the palette: gone.
    ASSERT_TRUE(drop(items, row->mimeDataForRow(0), -1));
    EXPECT_FALSE(toolbarIdentifiers().contains(id(NSToolbarPrintItemIdentifier)));
    EXPECT_EQ(rowIdentifiers(), toolbarIdentifiers());
}

TEST_F(Palette, RefusesWhatTheToolbarCannotTake) {
    ToolbarItemListModel* row = palette->toolbarModel();
    ToolbarItemListModel* items = palette->paletteModel();
    const QStringList before = toolbarIdentifiers();

    // Text without the toolbar's own MIME type must be refused, whatever it spells.
    auto plain = new QMimeData;
    plain->setText(QStringLiteral("Play Toolbar Identifier"));
    auto malformed = new QMimeData;
    malformed->setData(QString::fromLatin1(ToolbarItemListModel::MimeType), "1\n2");
    // Another toolbar's drag names another arrangement.
    ToolbarArrangement other;
    // other is declared before the model built on it, and so outlives it.
    other.setItemSets(mainToolbarDefaultItemIdentifiers(), mainToolbarAllowedItemIdentifiers());
    ToolbarItemListModel foreign(other, ToolbarItemListModel::Role::Toolbar, {});

    struct Case {
        const char* name;
        ToolbarItemListModel* target;
        QMimeData* data;
    };
    // The last two cases aim at the palette, where a drop means removal: accepting either payload
    // could take an item off this toolbar.
    const Case cases[] = {
        {"a second Play", row, items->mimeDataForRow(paletteRow(PlayToolbarIdentifier))},
        {"palette onto palette", items, items->mimeDataForRow(0)},
        {"plain text", row, plain},
        {"malformed payload", items, malformed},
        {"another toolbar's item", items, foreign.mimeDataForRow(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before drop(), which deletes the data.
        EXPECT_FALSE(c.target->canDropMimeData(c.data, Qt::MoveAction, 0, 0, {}));
        EXPECT_FALSE(drop(c.target, c.data, 0));
        EXPECT_EQ(toolbarIdentifiers(), before);
    }
}

TEST_F(Palette, ADropOnTheToolbarRowLandsWhereItFalls) {
    palette->resize(900, 420);
    palette->show();
    QApplication::processEvents();
    ToolbarItemListView* view = palette->toolbarView();
    // The rectangle is valid only once the view is laid out, hence the show and the event pass.
    // For an item 80 pixels wide, the two points tested lie 20 pixels left and right of its centre
    // and give rows 1 and 2.
    const QRect second = view->visualRect(palette->toolbarModel()->index(1));
    ASSERT_TRUE(second.isValid());
    // The left half of an item drops before it, the right half after it.
    EXPECT_EQ(view->dropRowAt(second.center() - QPoint(second.width() / 4, 0)), 1);
    EXPECT_EQ(view->dropRowAt(second.center() + QPoint(second.width() / 4, 0)), 2);

    // Drag events do not own their data, so this pointer keeps it alive until all three have been
    // handled.
    std::unique_ptr<QMimeData> data(
        palette->paletteModel()->mimeDataForRow(paletteRow(NSToolbarSeparatorItemIdentifier)));
    // The events a drag delivers: enter, move, drop.
    const QPointF at(second.center() - QPoint(second.width() / 4, 0));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    // An item view receives drag events through its viewport, so they are sent there and not to
    // the view itself.
    QApplication::sendEvent(view->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at.toPoint(), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent event(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_TRUE(event.isAccepted());
    // Copy tells the dragging view that nothing is left for it to remove.
    EXPECT_EQ(event.dropAction(), Qt::CopyAction);
    EXPECT_EQ(toolbarIdentifiers().at(1), id(NSToolbarSeparatorItemIdentifier));
}

TEST_F(Palette, RestoreDefaultSetDoubleClickAndDelete) {
    // A double click (activation) in the palette appends the item.
    Q_EMIT palette->paletteView()->activated(
        palette->paletteModel()->index(paletteRow(NSToolbarShowColorsItemIdentifier)));
    EXPECT_EQ(toolbarIdentifiers().last(), id(NSToolbarShowColorsItemIdentifier));

    // Delete on the toolbar row takes the current item off.
    palette->show();
    ToolbarItemListView* view = palette->toolbarView();
    // Delete acts on the current item, so one must be set first. Row 0 is still Play, since the
    // activation above only appended.
    view->setCurrentIndex(palette->toolbarModel()->index(0));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(toolbarIdentifiers().contains(id(PlayToolbarIdentifier)));

    palette->restoreDefaultButton()->click();
    EXPECT_EQ(toolbarIdentifiers(), mainToolbarDefaultItemIdentifiers());
    // Play was taken off and has come back, so the controller must point at the item the toolbar
    // holds now. A stale pointer would leave it enabling or disabling a button that is no longer
    // shown.
    EXPECT_EQ(controller->playButton, toolbarItem(PlayToolbarIdentifier));
}

} // namespace quavera::test
