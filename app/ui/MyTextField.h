#pragma once

#include <QLabel>
#include <functional>

namespace quavera {

// A text display that sends its action as soon as the mouse goes down on it,
// not on release; the time display toggles elapsed/remaining this way.
class MyTextField : public QLabel {
    Q_OBJECT
public:
    using Action = std::function<void(MyTextField*)>;
    explicit MyTextField(QWidget* parent = nullptr);

    void setAction(Action action) { action_ = std::move(action); }
    void setStringValue(const QString& text) { setText(text); }
    QString stringValue() const { return text(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Action action_;
};

} // namespace quavera
