/*
 * Lays out the dialog for customizing a toolbar: a single row with the current items above a
 * wrapping list of the allowed ones. Both lists use the same view class over models that share one
 * arrangement, and every edit, whether by drop, key, activation or button, ends in that
 * arrangement. The toolbar row then refreshes through its model's reset, not through the code that
 * made the edit. Changes take effect at once, so closing the dialog has nothing left to apply.
 */
#include "app/ui/toolbar/ToolbarPalette.h"

#include "app/ui/toolbar/ToolbarArrangement.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace quavera {

ToolbarItemListView::ToolbarItemListView(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setMovement(QListView::Snap);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setIconSize(QSize(80, 32));
    // An 80 by 32 icon in a 100 by 76 cell leaves 10 pixels at each side and 44 in height for the
    // wrapped label under it.
    setGridSize(QSize(100, 76));
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
}

int ToolbarItemListView::dropRowAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return -1;
    const QRect rect = visualRect(index);
    // The half of the item under the pointer decides. For row 2 spanning x 200 to 299 the centre
    // is 249, so 240 gives row 2 and 260 gives row 3.
    return pos.x() > rect.center().x() ? index.row() + 1 : index.row();
}

void ToolbarItemListView::initViewItemOption(QStyleOptionViewItem* option) const {
    // The base call fills in the whole option, so it must come first or it would overwrite the
    // icon-above-label settings below.
    QListView::initViewItemOption(option);
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    option->decorationAlignment = Qt::AlignCenter;
}

void ToolbarItemListView::dropEvent(QDropEvent* event) {
    const int row = dropRowAt(event->position().toPoint());
    // The row goes in with an invalid parent, so the model takes it as a place between items. A
    // palette model ignores it, as a drop there only removes.
    if (model()->dropMimeData(event->mimeData(), Qt::CopyAction, row, 0, QModelIndex())) {
        // Copy: the model has done all of it; the source view must not remove rows.
        event->setDropAction(Qt::CopyAction);
        // Not acceptProposedAction(), which would put back the proposed action, possibly Move, and
        // have the source view delete its rows.
        event->accept();
    } else {
        event->ignore();
    }
    // The base dropEvent() is not called, so its tidying up is done here: end the auto-scroll,
    // leave the dragging state and repaint to clear the drop indicator.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void ToolbarItemListView::keyPressEvent(QKeyEvent* event) {
    // Delete takes the selected item off the toolbar row without a drag.
    const bool deleteKey = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    // A palette model refuses removeRows(), so there the key goes on to the base class.
    if (deleteKey && currentIndex().isValid() && model()->removeRows(currentIndex().row(), 1))
        return;
    QListView::keyPressEvent(event);
}

ToolbarPalette::ToolbarPalette(ToolbarArrangement& arrangement,
                               const QHash<QString, ToolbarItemListModel::Entry>& entries,
                               QWidget* parent)
    : QDialog(parent), arrangement_(arrangement),
      toolbarModel_(new ToolbarItemListModel(arrangement, ToolbarItemListModel::Role::Toolbar,
                                             entries, this)),
      paletteModel_(new ToolbarItemListModel(arrangement, ToolbarItemListModel::Role::Palette,
                                             entries, this)),
      toolbarView_(new ToolbarItemListView), paletteView_(new ToolbarItemListView),
      restoreDefault_(new QPushButton(QStringLiteral("Restore Default Set"))),
      done_(new QPushButton(QStringLiteral("Done"))) {
    setObjectName(QStringLiteral("toolbarPalette"));
    setWindowTitle(QStringLiteral("Customize Toolbar"));

    toolbarView_->setObjectName(QStringLiteral("paletteToolbarRow"));
    toolbarView_->setModel(toolbarModel_);
    toolbarView_->setWrapping(false);
    // One cell plus 24 pixels, 100 in all. Without wrapping, a long toolbar scrolls sideways.
    toolbarView_->setFixedHeight(toolbarView_->gridSize().height() + 24);

    paletteView_->setObjectName(QStringLiteral("paletteItems"));
    paletteView_->setModel(paletteModel_);
    paletteView_->setWrapping(true);
    paletteView_->setResizeMode(QListView::Adjust);
    // Room for at least three rows of cells: 76 * 3 + 8 = 236 pixels.
    paletteView_->setMinimumHeight(paletteView_->gridSize().height() * 3 + 8);
    // A double click adds the item at the end, for those who prefer not to drag.
    connect(paletteView_, &QListView::activated, this, [this](const QModelIndex& index) {
        arrangement_.insertItem(index.data(ToolbarItemListModel::IdentifierRole).toString(), -1);
    });

    // The views, labels and buttons were made without a parent; the dialog becomes their parent
    // through this layout.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Toolbar (drag items to reorder them, or drag "
                                                "them into the palette below to remove them):")));
    layout->addWidget(toolbarView_);
    layout->addWidget(new QLabel(QStringLiteral("Drag your favorite items into the toolbar…")));
    layout->addWidget(paletteView_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("…or restore the default set.")));
    buttons->addWidget(restoreDefault_);
    buttons->addStretch(1);
    buttons->addWidget(done_);
    layout->addLayout(buttons);
    done_->setDefault(true);

    connect(restoreDefault_, &QPushButton::clicked, this,
            [this] { arrangement_.restoreDefaultSet(); });
    // Done only closes the dialog. Leaving it with Escape keeps the changes too, as nothing here
    // undoes them.
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    resize(860, 460);
}

} // namespace quavera
