#pragma once
// The album grid's cells as a list model: the album's title, its artist and its cover, drawn at
// the side the grid's slider sets. Covers arrive from outside (setCover) as they are loaded;
// until then, and for an album without art, the placeholder stands in.

#include "app/browse/AlbumGrid.h"

#include <QAbstractListModel>
#include <QImage>
#include <string>
#include <unordered_map>

namespace quavera {

class AlbumGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ArtistRole = Qt::UserRole + 1 };

    explicit AlbumGridModel(QObject* parent = nullptr);

    // The cells of a new list of shown songs. Covers already loaded are kept for the albums
    // still shown. Returns false when the cells are the ones shown already (the same albums
    // with as many songs each): then they are only drawn again, and the view keeps its place.
    bool setGrid(AlbumGrid grid);
    const AlbumGrid& grid() const { return grid_; }
    // The file whose art stands for the cell's album.
    const std::string& coverPathOf(int cell) const;

    // The side of a cover in pixels; each cover is scaled to it once, not at every frame.
    int coverSide() const { return side_; }
    void setCoverSide(int side);
    void setPlaceholder(const QImage& placeholder);
    // A song's art, as loaded (null: the song has none). Cells showing the song's album
    // draw it from now on.
    void setCover(int cell, const std::string& songPath, const QImage& image);
    bool hasCover(const std::string& songPath) const { return covers_.count(songPath) != 0; }
    // Every cover let go, to be loaded again (at another size).
    void clearCovers();
    // Keeps only the covers of these cells, once many are held.
    void forgetCoversOutside(int first, int last);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Cover {
        QImage loaded; // as the loader gave it; null when the song has no art
        mutable QImage scaled;
    };
    const QImage& coverImage(int cell) const;

    AlbumGrid grid_;
    int side_ = 160;
    QImage placeholder_;
    mutable QImage scaledPlaceholder_;
    std::unordered_map<std::string, Cover> covers_; // by song path
};

} // namespace quavera
