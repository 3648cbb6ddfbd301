#pragma once
// The Albums view: the shown list's albums as a grid of covers, the album and artist under each,
// and a slider for the covers' size. It only shows the model's cells and tells what the user
// asked (play a cell, a cell's menu, the cells now in view); the controller does the rest.

#include <QWidget>
#include <utility>

class QListView;
class QSlider;
class QTimer;

namespace quavera {

class AlbumGridModel;

class AlbumGridView : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumCoverSide = 80;
    static constexpr int maximumCoverSide = 300;

    explicit AlbumGridView(AlbumGridModel& model, QWidget* parent = nullptr);

    int coverSide() const;
    // Held to the slider's range.
    void setCoverSide(int side);
    // The first and last cell at least partly in view; {0, -1} when none is.
    std::pair<int, int> visibleCells() const;
    // The selected cell, or -1.
    int currentCell() const;
    QListView* list() const { return list_; }
    QSlider* sizeSlider() const { return slider_; }

Q_SIGNALS:
    // A double click or Return on a cell.
    void playRequested(int cell);
    void menuRequested(int cell, QPoint globalPos);
    // Other cells came into view (a scroll, a resize, a new size or a new grid).
    void visibleCellsChanged();
    void coverSideChanged(int side);

private:
    void applyCoverSide(int side);

    AlbumGridModel& model_;
    QListView* list_;
    QSlider* slider_;
    // Once per turn of the event loop, however many scroll steps came in it.
    QTimer* visibleDue_;
};

} // namespace quavera
