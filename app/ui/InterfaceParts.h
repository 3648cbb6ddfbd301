#pragma once

namespace quavera {

struct Outlets;

// The parts of the interface description, one window each.
void buildMainWindow(Outlets& outlets);
void buildMiniPlayer(Outlets& outlets);
void buildPrefsWindow(Outlets& outlets);
void buildEqualizer(Outlets& outlets);
void buildMenus(Outlets& outlets);
void buildVisualizerWindow(Outlets& outlets);

} // namespace quavera
