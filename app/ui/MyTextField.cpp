#include "app/ui/MyTextField.h"

#include <QMouseEvent>

namespace quavera {

MyTextField::MyTextField(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void MyTextField::mousePressEvent(QMouseEvent* event) {
    // Acts on the press alone; the label's own mouse handling (text selection) stays out.
    event->accept();
    if (action_)
        action_(this);
}

} // namespace quavera
