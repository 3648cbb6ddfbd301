#pragma once

#include <QObject>
#include <QRect>
#include <functional>

class QWidget;

namespace quavera {

struct Outlets;

// The zoom (maximize) button of the main window and of the mini player
// switches to the other window. Decided by the window's title; always answers
// false, as neither window ever zooms.
bool switchWindows(Outlets& outlets, QWidget* window, bool smallLevel);

// Floats the window above ordinary windows, or puts it back at the normal level.
void setFloatingLevel(QWidget* window, bool floating);
bool isFloatingLevel(const QWidget* window);

// Shows the window in front as the active window.
void bringToFront(QWidget* window);
void centreOnScreen(QWidget* window);

// Turns a window's maximize requests into questions: the handler answers
// whether the window may zoom to the proposed frame. The question comes just
// after the request, from the event loop, with the maximize already undone.
class ZoomWatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QWidget* window, const QRect& proposedFrame)>;
    explicit ZoomWatcher(Handler handler, QObject* parent = nullptr);
    void watch(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
    bool allowing_ = false;
};

} // namespace quavera
