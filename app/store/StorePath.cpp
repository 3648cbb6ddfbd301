/*
 * Joins the store's file name to an absolute XDG_DATA_HOME or to the expanded home fallback.
 */
#include "app/store/StorePath.h"

#include "app/library/LibraryLoader.h"

#include <cstdlib>

namespace quavera::store {

std::string defaultStorePath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else {
        base = expandTilde("~/.local/share");
    }
    // "/data//" becomes "/data", so the join adds the only slash.
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + "/quavera/library.sqlite";
}

} // namespace quavera::store
