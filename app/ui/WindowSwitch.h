#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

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
// whether the window may zoom to the proposed frame. The maximize is undone at
// once and the question follows from the event loop, asked of the window at
// its own size and place again; a window that did not zoom keeps them, also
// when it is shown again later (a window hidden during the switch may keep the
// window manager's zoomed size).
class ZoomWatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QWidget* window, const QRect& proposedFrame)>;
    explicit ZoomWatcher(Handler handler, QObject* parent = nullptr);
    void watch(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr qint64 kZoomBurstMs = 250;
    // The last two values a window's size and place had while not zoomed.
    template <typename Value> struct Recent {
        std::optional<Value> value;
        std::optional<Value> previous;
        QElapsedTimer changed;
        void update(Value now);
        // The value before a change just before the zoom was announced: that
        // change is the zoom's own. `now` where nothing was seen yet.
        Value beforeZoom(Value now) const;
    };
    struct Track {
        Recent<QSize> size;
        Recent<QPoint> place;
        QSize restoreSize; // valid while a refused zoom's size is still to be given back
    };
    void zoomRequested(QWidget* window, Qt::WindowStates old);

    Handler handler_;
    QHash<QWidget*, Track> tracks_;
    bool allowing_ = false;
};

} // namespace quavera
