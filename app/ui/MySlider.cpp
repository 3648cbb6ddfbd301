#include "app/ui/MySlider.h"

#include <QSignalBlocker>

namespace quavera {

MySlider::MySlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    setMinimum(0);
}

void MySlider::setIntValue(int value) {
    // Code moving the knob is not the user moving it: no action is sent.
    const QSignalBlocker blocker(this);
    setValue(value);
}

} // namespace quavera
