#pragma once

#include <QStyledItemDelegate>

namespace quavera {

// Draws a text cell moved right by its row's indentation level (TableModel's
// IndentationRole), so a list of playlists reads as a tree of folders.
class IndentedTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kStep = 14;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

} // namespace quavera
