/*
 * Feeds the album grid's view and keeps the covers it draws. Covers are stored by song path, not
 * by cell, so they survive a new grid. setCover stores an image as loaded; data() asks coverImage,
 * which scales it on first use and keeps the result until the side changes. Changes are announced
 * through dataChanged, upon which views ask again.
 */
#include "app/ui/AlbumGridModel.h"

#include <algorithm>
#include <unordered_set>

namespace quavera {

namespace {
// Covers held before those out of view are let go: a few screens' worth at the smallest size.
constexpr std::size_t kKeptCovers = 600;

// Fits the image into a square of the given side, keeping its shape: 600 by 300 at side 160
// becomes 160 by 80. One whose longer edge already matches is returned as it is, without another
// smoothing pass.
QImage scaledTo(const QImage& image, int side) {
    if (image.isNull() || (image.width() == side && image.height() <= side) ||
        (image.height() == side && image.width() <= side))
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
} // namespace

AlbumGridModel::AlbumGridModel(QObject* parent) : QAbstractListModel(parent) {}

bool AlbumGridModel::setGrid(AlbumGrid grid) {
    const auto same = [](const AlbumCell& a, const AlbumCell& b) {
        return a.count == b.count && a.compilation == b.compilation && a.album == b.album &&
               a.artist == b.artist;
    };
    if (std::equal(grid.cells().begin(), grid.cells().end(), grid_.cells().begin(),
                   grid_.cells().end(), same)) {
        // The new grid is taken even when its cells look the same, since the songs behind them may
        // differ. The four-iterator std::equal also compares the lengths.
        grid_ = std::move(grid);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
        return false;
    }
    beginResetModel();
    grid_ = std::move(grid);
    endResetModel();
    return true;
}

// The cell must be a valid row, as the grid is indexed without a check here.
const std::string& AlbumGridModel::coverPathOf(int cell) const {
    return grid_.coverSong(static_cast<std::size_t>(cell))->properties().fpath;
}

void AlbumGridModel::setCoverSide(int side) {
    if (side == side_)
        return;
    side_ = side;
    // Only the scaled copies are dropped; each is made again from the loaded image when its cell
    // is next drawn.
    for (auto& [path, cover] : covers_)
        cover.scaled = QImage();
    scaledPlaceholder_ = QImage();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

void AlbumGridModel::setPlaceholder(const QImage& placeholder) {
    placeholder_ = placeholder;
    scaledPlaceholder_ = QImage();
}

void AlbumGridModel::setCover(int cell, const std::string& songPath, const QImage& image) {
    // A null image is stored too, so hasCover answers true for a song known to have no art.
    covers_[songPath] = Cover{image, {}};
    // The grid may have changed since the cover was asked for, so the cell is redrawn only if it
    // still stands for this song. The cover is kept either way.
    if (cell >= 0 && cell < rowCount() && coverPathOf(cell) == songPath)
        Q_EMIT dataChanged(index(cell), index(cell), {Qt::DecorationRole});
}

void AlbumGridModel::clearCovers() {
    covers_.clear();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

// Does nothing up to 600 held covers. Beyond that, whatever lies outside the range goes, not just
// the surplus. The range may run past either end of the grid.
void AlbumGridModel::forgetCoversOutside(int first, int last) {
    if (covers_.size() <= kKeptCovers)
        return;
    std::unordered_set<std::string> shown;
    for (int cell = std::max(first, 0); cell <= last && cell < rowCount(); ++cell)
        shown.insert(coverPathOf(cell));
    std::erase_if(covers_, [&](const auto& entry) { return shown.count(entry.first) == 0; });
}

// Uses the placeholder both for a cover not loaded yet and for a song without art. The mutable
// members let this const method fill its cache.
const QImage& AlbumGridModel::coverImage(int cell) const {
    const auto found = covers_.find(coverPathOf(cell));
    if (found != covers_.end() && !found->second.loaded.isNull()) {
        if (found->second.scaled.isNull())
            found->second.scaled = scaledTo(found->second.loaded, side_);
        return found->second.scaled;
    }
    if (scaledPlaceholder_.isNull())
        scaledPlaceholder_ = scaledTo(placeholder_, side_);
    return scaledPlaceholder_;
}

int AlbumGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(grid_.cells().size());
}

QVariant AlbumGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AlbumCell& cell = grid_.cells()[static_cast<std::size_t>(index.row())];
    const QString album =
        cell.album.empty() ? tr("Unknown Album") : QString::fromStdString(cell.album);
    // The compilation flag wins over the artist, even when the cell has one.
    const QString artist = cell.compilation      ? tr("Compilation")
                           : cell.artist.empty() ? tr("Unknown Artist")
                                                 : QString::fromStdString(cell.artist);
    switch (role) {
    case Qt::DisplayRole:
        return album;
    case ArtistRole:
        return artist;
    case Qt::DecorationRole:
        return coverImage(index.row());
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return tr("%1 by %2").arg(album, artist);
    default:
        return {};
    }
}

} // namespace quavera
