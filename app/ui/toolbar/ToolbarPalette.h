#pragma once

#include "app/ui/toolbar/ToolbarItemListModel.h"

#include <QDialog>
#include <QListView>

class QPushButton;

namespace quavera {

class ToolbarArrangement;

// A row of toolbar items that takes drops itself, so the model alone decides
// what a drop does and the dragging view never deletes rows afterwards.
class ToolbarItemListView : public QListView {
    Q_OBJECT
public:
    explicit ToolbarItemListView(QWidget* parent = nullptr);
    // The row a drop at this point lands before; -1 for the end.
    int dropRowAt(const QPoint& pos) const;

protected:
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The customization palette: the toolbar's current items above, every allowed
// item below. Drag from the palette into the toolbar row to add, within the
// row to reorder, from the row back to the palette to remove.
class ToolbarPalette : public QDialog {
    Q_OBJECT
public:
    ToolbarPalette(ToolbarArrangement& arrangement,
                   const QHash<QString, ToolbarItemListModel::Entry>& entries,
                   QWidget* parent = nullptr);

    ToolbarItemListModel* toolbarModel() const { return toolbarModel_; }
    ToolbarItemListModel* paletteModel() const { return paletteModel_; }
    ToolbarItemListView* toolbarView() const { return toolbarView_; }
    ToolbarItemListView* paletteView() const { return paletteView_; }
    QPushButton* restoreDefaultButton() const { return restoreDefault_; }
    QPushButton* doneButton() const { return done_; }

private:
    ToolbarArrangement& arrangement_;
    ToolbarItemListModel* toolbarModel_;
    ToolbarItemListModel* paletteModel_;
    ToolbarItemListView* toolbarView_;
    ToolbarItemListView* paletteView_;
    QPushButton* restoreDefault_;
    QPushButton* done_;
};

} // namespace quavera
