#pragma once
// What a song without cover art shows: a note on a soft gradient, drawn at the size asked for,
// so it stays sharp in every window.

#include <QImage>

namespace quavera::coverart {

QImage coverPlaceholder(int side);

} // namespace quavera::coverart
