#pragma once
// Where the user's library store lives.

#include <string>

namespace quavera::store {

// $XDG_DATA_HOME/quavera/library.sqlite; without XDG_DATA_HOME (or with a relative one, which
// the XDG rules say to ignore), ~/.local/share/quavera/library.sqlite.
std::string defaultStorePath();

} // namespace quavera::store
