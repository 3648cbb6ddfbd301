#pragma once

class QWidget;

namespace quavera {

struct Outlets;

// Closes the main window or the mini player and opens the other in its place,
// decided by the window's title; any other window does nothing. Always false:
// the switch is never a zoom.
bool switchWindows(Outlets& outlets, QWidget* window, bool smallLevel);

// Floats the window above ordinary windows, or puts it back at the normal level.
void setFloatingLevel(QWidget* window, bool floating);
bool isFloatingLevel(const QWidget* window);

// Shows the window in front as the active window.
void bringToFront(QWidget* window);
void centreOnScreen(QWidget* window);

} // namespace quavera
