#pragma once
// A narrowing of the shown list beyond the search (the column browser's panes).

#include "app/library/SongObj.h"

#include <cstddef>

namespace quavera {

class ShownFilter {
public:
    virtual ~ShownFilter() = default;
    // The songs the source and the search give, in the order they are shown; keeps() asks
    // by position in them until the next call.
    virtual void filterSongs(const SongList& songs) = 0;
    virtual bool keeps(std::size_t position) const = 0;
};

} // namespace quavera
