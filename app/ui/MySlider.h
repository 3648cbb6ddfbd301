#pragma once

#include <QSlider>

namespace quavera {

// Position and volume slider. Values are integers; the position slider's
// maximum is the song's duration in the movie's time units.
class MySlider : public QSlider {
    Q_OBJECT
public:
    explicit MySlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setMaxValue(int value) { setMaximum(value); }
    void setIntValue(int value);
    int intValue() const { return value(); }
    double doubleValue() const { return value(); }
};

} // namespace quavera
