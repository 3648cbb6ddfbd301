/*
 * Switches a stack between a list of lines and a centred message, and marks one row as current.
 * current_ refers to a row of the list as it is now, so both ways of replacing the content clear
 * the list and reset it to -1. Callers fill the list first and then move the mark with
 * setCurrentLine.
 */
#include "app/ui/LyricsPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quavera {

namespace {
// Item data under this role tells the click handler whether the row can be played from.
constexpr int timedRole = Qt::UserRole;
} // namespace

LyricsPanel::LyricsPanel(QWidget* parent)
    : QWidget(parent), stack_(new QStackedWidget), list_(new QListWidget), message_(new QLabel) {
    setObjectName(QStringLiteral("lyricsPanel"));
    setAccessibleName(tr("Lyrics"));
    auto* title = new QLabel(tr("Lyrics"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    list_->setObjectName(QStringLiteral("lyricsLines"));
    list_->setAccessibleName(tr("Lyrics of the playing song"));
    list_->setWordWrap(true);
    // The highlight is painted by setCurrentLine alone; selection or focus would add a second one
    // that means something else.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: #f4f6f9; border: none; }"
                                        "QListWidget::item { padding: 2px 0; }"));
    message_->setObjectName(QStringLiteral("lyricsMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #6a7080;"));
    stack_->addWidget(list_);
    stack_->addWidget(message_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(title);
    layout->addWidget(stack_, 1);
    // Untimed rows ignore clicks. The row sent equals the line's index in the vector given to
    // showLines, as items are appended in order.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->data(timedRole).toBool())
            Q_EMIT lineClicked(list_->row(item));
    });
}

void LyricsPanel::showLines(const std::vector<LyricsPanelLine>& lines) {
    list_->clear();
    current_ = -1;
    for (const LyricsPanelLine& line : lines) {
        auto* item = new QListWidgetItem(line.text, list_);
        item->setData(timedRole, line.timed);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        if (line.timed)
            item->setToolTip(tr("Play from this line"));
    }
    list_->scrollToTop();
    stack_->setCurrentWidget(list_);
}

void LyricsPanel::showMessage(const QString& message) {
    list_->clear();
    current_ = -1;
    message_->setText(message);
    stack_->setCurrentWidget(message_);
}

// Repeated calls with the same row cost nothing and do not scroll, so the user's own scrolling is
// left alone until the line changes. A row past the end is ignored and the old mark stays; -1
// removes the mark without scrolling.
void LyricsPanel::setCurrentLine(int row) {
    if (row == current_ || row >= list_->count())
        return;
    if (QListWidgetItem* old = current_ >= 0 ? list_->item(current_) : nullptr) {
        // Undoes each change made below for the marked row. Empty brushes return the item to the
        // list's default colours.
        old->setFont(list_->font());
        old->setBackground(QBrush());
        old->setForeground(QBrush());
        old->setData(Qt::AccessibleDescriptionRole, QVariant());
    }
    current_ = row;
    QListWidgetItem* now = row >= 0 ? list_->item(row) : nullptr;
    if (!now)
        return;
    QFont bold = list_->font();
    bold.setBold(true);
    now->setFont(bold);
    now->setBackground(palette().highlight());
    now->setForeground(palette().highlightedText());
    // Told to screen readers, which do not see the highlight.
    now->setData(Qt::AccessibleDescriptionRole, tr("Being sung"));
    list_->scrollToItem(now, QAbstractItemView::PositionAtCenter);
}

} // namespace quavera
