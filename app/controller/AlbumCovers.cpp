/*
 * Keeps the cover requests in step with the cells on show: asked_ holds the cells still waiting
 * for an answer, and each is known to the loader as firstViewer plus its number.
 */
#include "app/controller/AlbumCovers.h"

#include "app/ui/AlbumGridModel.h"

namespace quavera {

AlbumCovers::AlbumCovers(AlbumGridModel& model, coverart::CoverArtLoader& loader)
    : model_(model), loader_(loader) {}

// Rounds up to one of three sizes: 100 gives 128, 200 gives 256, and anything above 256 gives 320.
int AlbumCovers::requestSide(int side) {
    return side <= 128 ? 128 : side <= 256 ? 256 : 320;
}

void AlbumCovers::showCells(int first, int last) {
    for (auto cell = asked_.begin(); cell != asked_.end();) {
        if (*cell < first || *cell > last) {
            loader_.forget(firstViewer + *cell);
            cell = asked_.erase(cell);
        } else {
            ++cell;
        }
    }
    const int side = requestSide(model_.coverSide());
    for (int cell = first; cell <= last; ++cell) {
        const std::string& path = model_.coverPathOf(cell);
        // The insert fails for a cell already waiting, so scrolling does not ask twice.
        if (!model_.hasCover(path) && asked_.insert(cell).second)
            loader_.request(firstViewer + cell, path, side);
    }
    model_.forgetCoversOutside(first, last);
}

void AlbumCovers::reset() {
    for (const int cell : asked_)
        loader_.forget(firstViewer + cell);
    asked_.clear();
}

void AlbumCovers::answer(int viewer, const std::string& songPath, const QImage& image) {
    const int cell = viewer - firstViewer;
    asked_.erase(cell);
    model_.setCover(cell, songPath, image);
}

} // namespace quavera
