#include "app/ui/MyTextField.h"

#include <QMouseEvent>

namespace quavera {

MyTextField::MyTextField(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void MyTextField::mousePressEvent(QMouseEvent* event) {
    if (action_)
        action_(this);
    QLabel::mousePressEvent(event);
}

} // namespace quavera
