#pragma once
// The album grid's covers: asked of the cover worker for the cells in view only, the asks of
// cells scrolled away dropped, the answers handed to the grid's model. Each cell is a viewer of
// the loader of its own, numbered after the windows' viewers.

#include "app/coverart/CoverArtLoader.h"

#include <set>

namespace quavera {

class AlbumGridModel;

class AlbumCovers {
public:
    // Viewers from here on are the grid's cells.
    static constexpr int firstViewer = 64;

    AlbumCovers(AlbumGridModel& model, coverart::CoverArtLoader& loader);

    // The cells first to last are in view: the covers they lack are asked for.
    void showCells(int first, int last);
    // A new grid or a new size: earlier asks mean other cells now.
    void reset();
    void answer(int viewer, const std::string& songPath, const QImage& image);
    // The size covers are asked at for covers shown side pixels wide: a few sizes only, so the
    // cache on disk keeps few copies of each.
    static int requestSide(int side);

private:
    AlbumGridModel& model_;
    coverart::CoverArtLoader& loader_;
    std::set<int> asked_; // cells with a request on its way
};

} // namespace quavera
