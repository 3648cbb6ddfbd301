#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace quavera {

// Room kept around a window's contents for the frame a window manager adds
// (title bar and borders), before the frame itself is known.
inline constexpr QSize kFrameAllowance{16, 48};

// The preferred size of a window's contents, made smaller where needed so
// that the window with its frame fits in the available area; never below the
// window's minimum.
QSize sizeWithin(QSize preferred, QSize minimum, const QRect& available);

// Gives a window that is not shown yet its preferred size, or less where its
// screen has less room.
void resizeToFitScreen(QWidget* window, QSize preferred);

// A window closed by a switch comes back exactly where it was: the position of
// its contents is kept at closing and asked for again before it shows. Not the
// frame's: a window manager tells the frame some time after showing a window,
// and another frame while it is maximized, so a kept frame position drifts by
// the frame's size; the contents' position is placed as it is (static gravity
// on X11).
void keepPlaceAndClose(QWidget* window);
void moveToKeptPlace(QWidget* window);

} // namespace quavera
