/*
 * Shows albums as a wrapping grid of equal cells, painted by a delegate from the model's data. A
 * cover size travels one way: slider_ changes, applyCoverSide hands the side to the delegate and
 * the model and lays the cells out again, then coverSideChanged goes out. A scroll, a new scroll
 * range, a model reset or a new size starts visibleDue_, whose timeout emits visibleCellsChanged;
 * a listener can then ask visibleCells for the range. The cell numbers in signals and results are
 * model rows.
 */
#include "app/ui/AlbumGridView.h"

#include "app/ui/AlbumGridModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace quavera {

namespace {

constexpr int kSpacing = 12;

// A cover with two lines under it: the album, then the artist in a lighter pen.
class AlbumCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only stores the number. The list keeps its old cell sizes until it is laid out again, which
    // applyCoverSide sees to.
    void setCoverSide(int side) { side_ = side; }

    // The 6 spare pixels are the 4 that paint leaves between cover and text, and 2 below. With a
    // side of 160 and a line height of 15 a cell is 160 by 196. The list asks for uniform sizes,
    // so the hint must not depend on the index.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {side_, side_ + 2 * option.fontMetrics.height() + 6};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect box = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        // The highlight reaches 4 pixels outside the cell, into the gap that kSpacing leaves
        // between neighbours.
        if (selected)
            painter->fillRect(box.adjusted(-4, -4, 4, 4), palette.highlight());
        // The image is drawn without scaling, so it has to come from the model already fitting
        // side_. A 120 by 100 cover in a side of 160 lands 20 pixels from the left and 60 from the
        // top. With no image, the square stays empty and the text is still drawn.
        const QImage cover = index.data(Qt::DecorationRole).value<QImage>();
        if (!cover.isNull()) {
            // Centred along the bottom of the cover's square, as covers rarely are square.
            const QPoint at(box.left() + (side_ - cover.width()) / 2,
                            box.top() + side_ - cover.height());
            painter->drawImage(at, cover);
        }
        const QFontMetrics& metrics = option.fontMetrics;
        const int line = metrics.height();
        QRect text(box.left(), box.top() + side_ + 4, side_, line);
        painter->setFont(option.font);
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : palette.color(QPalette::Text));
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                          metrics.elidedText(index.data().toString(), Qt::ElideRight, side_));
        // The same one-line rectangle is moved down by its own height for the artist.
        text.translate(0, line);
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : palette.color(QPalette::PlaceholderText));
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                          metrics.elidedText(index.data(AlbumGridModel::ArtistRole).toString(),
                                             Qt::ElideRight, side_));
        // The pen left behind here does no harm to the next cell, as each text above sets its own
        // pen first.
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(palette.highlight(), 2));
            painter->drawRect(box.adjusted(-3, -3, 3, 3));
        }
    }

private:
    // Holds until the AlbumGridView constructor calls applyCoverSide.
    int side_ = 160;
};

// Return plays the current cell, as a double click does.
class AlbumList : public QListView {
public:
    explicit AlbumList(AlbumGridView* grid) : QListView(grid), grid_(grid) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Without a current cell the key goes on to QListView like any other.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentIndex().isValid()) {
            Q_EMIT grid_->playRequested(currentIndex().row());
            return;
        }
        QListView::keyPressEvent(event);
    }

private:
    AlbumGridView* grid_;
};

} // namespace

// The model is held by reference and not owned, so it must outlive the view.
AlbumGridView::AlbumGridView(AlbumGridModel& model, QWidget* parent)
    : QWidget(parent), model_(model), list_(new AlbumList(this)), slider_(new QSlider),
      visibleDue_(new QTimer(this)) {
    setObjectName(QStringLiteral("albumGrid"));
    setAccessibleName(tr("Albums"));
    list_->setAccessibleName(tr("Albums"));
    list_->setAccessibleDescription(tr("The shown songs' albums; Return plays the chosen one"));
    list_->setModel(&model_);
    // setItemDelegate takes no ownership, so list_ is made the parent. applyCoverSide casts this
    // delegate back to AlbumCellDelegate; another type here would break that cast.
    list_->setItemDelegate(new AlbumCellDelegate(list_));
    // A grid flowing left to right that wraps, every cell the same size: laid out by arithmetic
    // rather than cell by cell, which keeps ten thousand albums quick.
    list_->setViewMode(QListView::ListMode);
    list_->setFlow(QListView::LeftToRight);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    list_->setLayoutMode(QListView::SinglePass);
    list_->setSpacing(kSpacing);
    list_->setMovement(QListView::Static);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    slider_->setOrientation(Qt::Horizontal);
    // The range comes before any value, since QSlider holds each value to the range it has at that
    // moment.
    slider_->setRange(minimumCoverSide, maximumCoverSide);
    slider_->setSingleStep(10);
    slider_->setPageStep(40);
    slider_->setMaximumWidth(180);
    slider_->setAccessibleName(tr("Cover size"));
    slider_->setToolTip(tr("Cover size"));
    auto* sizeLabel = new QLabel(tr("Size"));
    sizeLabel->setBuddy(slider_);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 2, 6, 2);
    bottom->addStretch(1);
    bottom->addWidget(sizeLabel);
    bottom->addWidget(slider_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(list_, 1);
    layout->addLayout(bottom);

    visibleDue_->setSingleShot(true);
    visibleDue_->setInterval(0);
    connect(visibleDue_, &QTimer::timeout, this, &AlbumGridView::visibleCellsChanged);
    const auto visibleMayChange = [this] { visibleDue_->start(); };
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, visibleMayChange);
    // A resize or a new layout can bring other cells into view while the scroll value stands
    // still.
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, visibleMayChange);
    connect(&model_, &QAbstractItemModel::modelReset, this, visibleMayChange);
    connect(list_, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT playRequested(index.row()); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // A scroll area gives this position in its viewport's coordinates, which is what indexAt
        // takes and why the viewport maps it to the screen below.
        const QModelIndex index = list_->indexAt(at);
        if (!index.isValid())
            return;
        // Made current before the signal, so that currentCell already names this cell when a
        // listener asks.
        list_->setCurrentIndex(index);
        Q_EMIT menuRequested(index.row(), list_->viewport()->mapToGlobal(at));
    });
    connect(slider_, &QSlider::valueChanged, this, [this](int side) {
        applyCoverSide(side);
        Q_EMIT coverSideChanged(side);
    });
    // If the model's side is 80, the slider already stands there after setRange and valueChanged
    // stays silent; the direct call below still brings the delegate from 160 to 80. A side beyond
    // the range goes back to the model as the held value.
    slider_->setValue(model_.coverSide());
    applyCoverSide(slider_->value());
}

int AlbumGridView::coverSide() const {
    return slider_->value();
}

// Goes through the slider, so the layout and coverSideChanged follow from valueChanged. Setting
// the present size again does nothing.
void AlbumGridView::setCoverSide(int side) {
    slider_->setValue(side);
}

// The delegate must have the new side before doItemsLayout, which asks it for the cell size.
void AlbumGridView::applyCoverSide(int side) {
    static_cast<AlbumCellDelegate*>(list_->itemDelegate())->setCoverSide(side);
    model_.setCoverSide(side);
    // The cells are laid out again at their new size.
    list_->doItemsLayout();
    visibleDue_->start();
}

std::pair<int, int> AlbumGridView::visibleCells() const {
    const int rows = model_.rowCount();
    const QRect shown = list_->viewport()->rect();
    // A last cell of -1 makes a loop from first to last run zero times.
    if (rows == 0 || shown.isEmpty())
        return {0, -1};
    // The cells lie row after row down the view, so the first below the top and the last
    // above the bottom are found by halving.
    const auto firstWhere = [&](auto&& test) {
        // Needs a test that is false up to some cell and true from there on; gives that cell, or
        // rows if the test is never true. Ten thousand cells take at most 14 steps.
        int low = 0;
        int high = rows;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (test(list_->visualRect(model_.index(mid))))
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    // Take 12 cells, four to a row, with row tops at -152, 10 and 172, each 150 high, in a
    // viewport from 0 to 165. The first bottom at or below 0 belongs to cell 4, the first top
    // beyond 165 to cell 8, so the result is {4, 7}.
    const int first = firstWhere([&](const QRect& cell) { return cell.bottom() >= shown.top(); });
    const int end = firstWhere([&](const QRect& cell) { return cell.top() > shown.bottom(); });
    return {first, end - 1};
}

int AlbumGridView::currentCell() const {
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

} // namespace quavera
