/*
 * Paints the cell's panel at full width first and then lets the base class draw into a rectangle
 * shifted by the row's level; the editor gets the same shift, so text does not jump when editing
 * starts.
 */
#include "app/ui/IndentedTextDelegate.h"

#include "app/ui/TableModel.h"

#include <QApplication>
#include <QPainter>

namespace quavera {

namespace {

// Moves only the left edge, so the cell narrows and its right edge stays put. Level 2 shifts by 2
// * 14 = 28 pixels; a row without a level converts to 0.
QStyleOptionViewItem indented(const QStyleOptionViewItem& option, const QModelIndex& index) {
    QStyleOptionViewItem moved = option;
    moved.rect.setLeft(option.rect.left() + index.data(TableModel::IndentationRole).toInt() *
                                                IndentedTextDelegate::kStep);
    return moved;
}

} // namespace

void IndentedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // The row's background spans the whole cell; only the text moves.
    QStyleOptionViewItem whole = option;
    initStyleOption(&whole, index);
    whole.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // Has to precede the base paint, or it would cover the text.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &whole, painter, option.widget);
    QStyledItemDelegate::paint(painter, indented(option, index), index);
}

void IndentedTextDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, indented(option, index), index);
}

} // namespace quavera
