#pragma once

#include <QSlider>
#include <memory>

namespace quavera {

class MySliderCell;

// Position and volume slider, drawn by a MySliderCell. Values are integers;
// the position slider's maximum is the song's duration in the movie's time
// units. A press anywhere on the bar takes the knob there.
class MySlider : public QSlider {
    Q_OBJECT
public:
    using CellClass = std::unique_ptr<MySliderCell> (*)();

    explicit MySlider(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~MySlider() override;

    // Run once before the first slider is made: new sliders get MySliderCell.
    static void initialize();
    static void setCellClass(CellClass cellClass);
    static CellClass cellClass();
    static int version();

    MySliderCell& cell() const { return *cell_; }

    // Code moving the knob is not the user moving it: no action is sent.
    void setMaxValue(int value);
    void setIntValue(int value);
    int intValue() const { return value(); }
    double doubleValue() const { return value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The slider's length-wise frame: its rectangle with x along the bar.
    QRectF lengthwiseBounds() const;
    qreal lengthwisePosition(const QPointF& point) const;

    std::unique_ptr<MySliderCell> cell_;
};

} // namespace quavera
