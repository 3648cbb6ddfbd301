/*
 * Shows the play queue as one list with a heading above each part, and turns clicks, keys and
 * drops into signals. showRows fills the list and stores a part and an index on each item; the
 * other methods read these back, so a request names a queue index and not a list row. UpNextList
 * handles the drags and keys and emits the panel's signals. Neither class reorders or removes a
 * song itself: the list changes when showRows is called again.
 */
#include "app/ui/UpNextPanel.h"

#include "app/library/TrackItems.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace quavera {

namespace {

// Holds the row's Part as an int, or -1 on a heading. Each item must set it, because missing data
// reads as 0, which is Part::History.
constexpr int partRole = Qt::UserRole;
// Holds UpNextPanelRow::index, which counts within the queue and takes no account of headings or
// other parts.
constexpr int indexRole = Qt::UserRole + 1;
// A drag of the panel's own rows carries their Up Next indexes.
const QString queuedRowsType = QStringLiteral("application/x-quavera-up-next-rows");

using Part = UpNextPanelRow::Part;

QListWidgetItem* headingItem(const QString& text) {
    auto* item = new QListWidgetItem(text);
    QFont font = item->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.9);
    item->setFont(font);
    // Enabled but not selectable or draggable, so a heading is left out of selections and drags.
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(partRole, -1);
    return item;
}

} // namespace

// Only Up Next's rows can be picked up; what is dropped is reported, never moved by the list
// itself, so the rows always show the queue as it is. A drop is told by what it carries: the
// panel's own rows move, the song table's track items are lined up, anything else is refused.
class UpNextList : public QListWidget {
public:
    // The panel is both the Qt parent and the object whose signals are emitted, so the pointer
    // holds as long as the list does.
    explicit UpNextList(UpNextPanel* panel) : QListWidget(panel), panel_(panel) {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
    }

    // The Up Next index a drop at `pos` goes before.
    int queuedIndexAt(QPoint pos) const {
        // Stays 0 when no queued row lies above the drop, as on the played songs, so the songs go
        // to the front of the queue.
        int before = 0;
        const QListWidgetItem* target = itemAt(pos);
        // Below the last row there is no target; count() then lets every queued row pass, and the
        // result is the end of the queue.
        const int targetRow = target ? row(target) : count();
        bool below = false;
        if (target) {
            const QRect box = visualItemRect(target);
            below = pos.y() > box.center().y();
        }
        for (int r = 0; r < count(); ++r) {
            const QListWidgetItem* it = item(r);
            if (it->data(partRole).toInt() != int(Part::Queued))
                continue;
            // Say the Up Next heading is row 0 and queue indexes 0, 1 and 2 are rows 1 to 3. A
            // drop on the upper half of row 2 gives 1, on its lower half 2, and below all rows 3.
            if (r < targetRow || (r == targetRow && below))
                before = it->data(indexRole).toInt() + 1;
        }
        return before;
    }

protected:
    // Writes the queue indexes as text, such as "2,5", in place of the list widget's own item
    // format. Rows of other parts are passed over.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        QStringList indexes;
        for (const QListWidgetItem* it : items)
            if (it->data(partRole).toInt() == int(Part::Queued))
                indexes << QString::number(it->data(indexRole).toInt());
        auto* data = new QMimeData;
        data->setData(queuedRowsType, indexes.join(QLatin1Char(',')).toLatin1());
        return data;
    }
    QStringList mimeTypes() const override { return {queuedRowsType}; }

    // Returns nullopt when the data is not from the panel's rows. An empty vector means the format
    // was there but held no usable index: an empty text splits into one empty piece, which fails
    // to convert and is skipped.
    static std::optional<std::vector<int>> queuedRowsIn(const QMimeData* data) {
        if (!data->hasFormat(queuedRowsType))
            return std::nullopt;
        std::vector<int> indexes;
        for (const QByteArray& index : data->data(queuedRowsType).split(',')) {
            bool ok = false;
            const int row = index.toInt(&ok);
            if (ok && row >= 0)
                indexes.push_back(row);
        }
        return indexes;
    }
    static bool carriesSongs(const QMimeData* data) {
        // Having text is not enough, since other programs drag text too; it must also parse as
        // track items.
        return data->hasText() && trackItemsFromPlist(data->text().toStdString()).has_value();
    }

    // Does not look at what is carried; dropEvent makes that choice.
    void dragEnterEvent(QDragEnterEvent* event) override {
        event->setDropAction(event->source() == this ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        // The base class scrolls and places the drop indicator, but it may refuse formats that
        // mimeTypes does not list, such as songs. Accepting must therefore come after it.
        QListWidget::dragMoveEvent(event);
        event->setDropAction(event->source() == this ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override {
        // The panel's own format is tried first. A drop of songs takes no position, as they are
        // lined up after the others.
        if (const auto rows = queuedRowsIn(event->mimeData()))
            Q_EMIT panel_->moveRequested(*rows, queuedIndexAt(event->position().toPoint()));
        else if (carriesSongs(event->mimeData()))
            Q_EMIT panel_->songsDropped();
        else
            return event->ignore();
        // Accepted as a copy, so the list never takes its own rows out.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // With no queued song selected, Delete and Backspace go on to the base class.
        if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
            !panel_->selectedQueued().empty()) {
            Q_EMIT panel_->removeRequested(panel_->selectedQueued());
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Reuses the double-click signal, so Return and a double click take the same path to
            // playRequested. Nothing touches the item afterwards, because a handler that calls
            // showRows deletes it.
            if (QListWidgetItem* current = currentItem())
                Q_EMIT itemDoubleClicked(current);
            return;
        }
        QListWidget::keyPressEvent(event);
    }

private:
    UpNextPanel* panel_;
};

UpNextPanel::UpNextPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("upNextPanel"));
    setAccessibleName(tr("Up Next"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(tr("Up Next"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    clear_ = new QPushButton(tr("Clear"));
    clear_->setObjectName(QStringLiteral("clearUpNext"));
    clear_->setAccessibleName(tr("Clear Up Next"));
    clear_->setToolTip(tr("Take every song out of Up Next"));
    top->addWidget(title, 1);
    top->addWidget(clear_);
    layout->addLayout(top);
    list_ = new UpNextList(this);
    list_->setObjectName(QStringLiteral("upNextList"));
    list_->setAccessibleName(tr("Up Next songs"));
    list_->setAccessibleDescription(
        tr("Played songs, the playing song, the songs lined up and the songs that follow. "
           "Delete takes a lined-up song out; Return plays the chosen song."));
    layout->addWidget(list_, 1);
    connect(clear_, &QPushButton::clicked, this, &UpNextPanel::clearRequested);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int part = item->data(partRole).toInt();
        // Headings carry -1 and are not playable, so double-clicking one does nothing.
        if (part >= 0)
            Q_EMIT playRequested(Part(part), item->data(indexRole).toInt());
    });
}

QListWidget* UpNextPanel::list() const {
    return list_;
}

// Goes through the rows from top to bottom, so the indexes come out in the order shown, whatever
// order they were selected in.
std::vector<int> UpNextPanel::selectedQueued() const {
    std::vector<int> indexes;
    for (int r = 0; r < list_->count(); ++r) {
        const QListWidgetItem* item = list_->item(r);
        if (item->isSelected() && item->data(partRole).toInt() == int(Part::Queued))
            indexes.push_back(item->data(indexRole).toInt());
    }
    return indexes;
}

void UpNextPanel::showRows(const std::vector<UpNextPanelRow>& rows) {
    // Deletes all items, and with them the selection; item pointers kept from before are no longer
    // valid.
    list_->clear();
    std::optional<Part> shownPart;
    bool anyQueued = false;
    for (const UpNextPanelRow& row : rows) {
        // An empty optional differs from every part, so the first row gets a heading too. Rows
        // must come grouped by part: History, History, Queued gives two headings, but History,
        // Queued, History would give three. A part without rows gets none.
        if (row.part != shownPart) {
            shownPart = row.part;
            switch (row.part) {
            case Part::History:
                list_->addItem(headingItem(tr("Played")));
                break;
            case Part::Playing:
                list_->addItem(headingItem(tr("Now Playing")));
                break;
            case Part::Queued:
                list_->addItem(headingItem(tr("Up Next")));
                break;
            case Part::Ahead:
                list_->addItem(headingItem(tr("Then from the playing list")));
                break;
            }
        }
        // Both arguments go into a single arg call, so a title that itself contains "%2" is not
        // filled in with the artist.
        auto* item = new QListWidgetItem(
            row.detail.isEmpty() ? row.title : tr("%1 — %2").arg(row.title, row.detail));
        item->setData(partRole, int(row.part));
        item->setData(indexRole, row.index);
        // Set before the playing mark is added below, so the tooltip shows the plain text.
        item->setToolTip(item->text());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (row.part == Part::Queued) {
            // Only queued songs have a place the user can change, so only they can be dragged.
            flags |= Qt::ItemIsDragEnabled;
            anyQueued = true;
        }
        item->setFlags(flags);
        if (row.part == Part::History)
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        if (row.part == Part::Playing) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setText(QStringLiteral("\u25B6 ") + item->text());
        }
        list_->addItem(item);
    }
    // Clear acts on queued songs alone, so it is off when there are none.
    clear_->setEnabled(anyQueued);
}

} // namespace quavera
