/*
 * Turns mouse input into slider values and leaves looks and geometry to the slider's cell.
 * Painting and mouse handling both work in a frame whose x runs along the bar, so one set of cell
 * calculations serves both orientations. A press marks the slider as down, moves set its position,
 * and the release ends the drag; while it is down, values passed to setIntValue are dropped.
 */
#include "app/ui/MySlider.h"

#include "app/ui/MySliderCell.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <mutex>

namespace quavera {

namespace {
MySlider::CellClass cellClass_ = nullptr;
int version_ = 0;
} // namespace

void MySlider::initialize() {
    version_ = 1;
    cellClass_ = [] { return std::make_unique<MySliderCell>(); };
}

// Affects sliders built afterwards; existing ones keep their cell. The first constructor runs
// initialize(), which replaces a factory set before it.
void MySlider::setCellClass(CellClass cellClass) {
    cellClass_ = cellClass;
}

MySlider::CellClass MySlider::cellClass() {
    return cellClass_;
}

int MySlider::version() {
    return version_;
}

MySlider::MySlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    static std::once_flag initialized;
    std::call_once(initialized, &MySlider::initialize);
    cell_ = cellClass_ ? cellClass_() : std::make_unique<MySliderCell>();
    setMinimum(0);
}

MySlider::~MySlider() = default;

void MySlider::setMaxValue(int value) {
    // Lowering the maximum can also pull the value down; blocking keeps both changes from being
    // signalled, while the bar still repaints.
    const QSignalBlocker blocker(this);
    setMaximum(value);
}

void MySlider::setIntValue(int value) {
    // While the user holds the knob it follows the mouse, not the song (the
    // platform's timers wait while a control tracks the mouse).
    if (isSliderDown())
        return;
    const QSignalBlocker blocker(this);
    setValue(value);
}

QSize MySlider::sizeHint() const {
    const int across = int(MySliderCell::kBarHeight);
    return orientation() == Qt::Horizontal ? QSize(160, across) : QSize(across, 84);
}

QSize MySlider::minimumSizeHint() const {
    const int across = int(MySliderCell::kBarHeight);
    const int along = int(MySliderCell::kKnobWidth) + 4;
    return orientation() == Qt::Horizontal ? QSize(along, across) : QSize(across, along);
}

QRectF MySlider::lengthwiseBounds() const {
    return orientation() == Qt::Horizontal ? QRectF(0, 0, width(), height())
                                           : QRectF(0, 0, height(), width());
}

qreal MySlider::lengthwisePosition(const QPointF& point) const {
    // A vertical slider grows upwards.
    return orientation() == Qt::Horizontal ? point.x() : height() - point.y();
}

void MySlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (orientation() == Qt::Vertical) {
        // Maps the cell's point (x, y) to (y, height - x), the inverse of lengthwisePosition. On a
        // slider 84 high, x = 74 is drawn at y = 10, and a press at y = 10 gives 74 back.
        painter.translate(0, height());
        painter.rotate(-90);
    }
    cell_->drawInteriorWithFrame(painter, lengthwiseBounds(), *this);
}

void MySlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QRectF r = cell_->drawingRectForBounds(lengthwiseBounds());
    // Down comes first, so that setting the position also emits sliderMoved and setIntValue
    // already holds back.
    setSliderDown(true);
    setSliderPosition(cell_->valueAt(*this, r, lengthwisePosition(event->position())));
    event->accept();
}

void MySlider::mouseMoveEvent(QMouseEvent* event) {
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    const QRectF r = cell_->drawingRectForBounds(lengthwiseBounds());
    setSliderPosition(cell_->valueAt(*this, r, lengthwisePosition(event->position())));
    event->accept();
}

void MySlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // With tracking off, QSlider takes over the dragged position as its value here and emits
    // valueChanged if it differs.
    setSliderDown(false);
    event->accept();
}

} // namespace quavera
