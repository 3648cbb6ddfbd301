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

// A window closed by a switch comes back exactly where it was: its frame's
// position is kept at closing and asked for again before it shows. (On X11 a
// reopened window is otherwise placed by the position of its contents, one
// frame lower each time.)
void keepPlaceAndClose(QWidget* window);
void moveToKeptPlace(QWidget* window);

} // namespace quavera
