// View › Albums: the shown list's albums as a grid of covers in the song table's place, made
// again whenever the shown list changes (a search, the column browser, another source).
#include "app/controller/AlbumCovers.h"
#include "app/controller/Controller.h"
#include "app/coverart/CoverPlaceholder.h"
#include "app/ui/AlbumGridModel.h"
#include "app/ui/AlbumGridView.h"
#include "app/ui/MyTableView.h"
#include "app/ui/WelcomePanel.h"

#include <QAction>
#include <QListView>
#include <QStackedWidget>

namespace quavera {

namespace {
constexpr int kDefaultCoverSide = 160;
} // namespace

// Needs the cover loader that wireCoverArt makes, so it must run after it. The model gets its
// placeholder and cover side before the view is built on it, and the menu action is set last, once
// its handler is connected.
void Controller::wireAlbumGrid() {
    albumModel_ = std::make_unique<AlbumGridModel>();
    albumModel_->setPlaceholder(coverart::coverPlaceholder(AlbumGridView::maximumCoverSide));
    albumCovers_ = std::make_unique<AlbumCovers>(*albumModel_, *coverLoader_);
    // A kept side of 0 or less counts as nothing kept: 0 gives 160, while 200 stays 200.
    const int kept = viewState_.albumCoverSide();
    albumModel_->setCoverSide(kept > 0 ? kept : kDefaultCoverSide);
    albumGridView_ = new AlbumGridView(*albumModel_);
    songArea->addWidget(albumGridView_);

    connect(mainList, &MyTableView::reloaded, this, [this] { refreshAlbumGrid(); });
    connect(albumGridView_, &AlbumGridView::visibleCellsChanged, this,
            [this] { showVisibleAlbumCovers(); });
    connect(albumGridView_, &AlbumGridView::coverSideChanged, this, [this](int side) {
        // Covers loaded at another of the sizes asked for are asked for again at this one.
        if (AlbumCovers::requestSide(side) != AlbumCovers::requestSide(albumAskedSide_)) {
            albumCovers_->reset();
            albumModel_->clearCovers();
        }
        // Remembered even when the covers were kept, so that the next change is compared with the
        // latest side.
        albumAskedSide_ = side;
    });
    albumAskedSide_ = albumGridView_->coverSide();
    connect(albumGridView_, &AlbumGridView::playRequested, this,
            [this](int cell) { playAlbum(cell); });
    // The menu is a temporary that lives to the end of this statement. exec returns once the menu
    // has closed, so its actions still exist when one is triggered.
    connect(albumGridView_, &AlbumGridView::menuRequested, this,
            [this](int cell, QPoint at) { albumMenu(cell)->exec(at); });
    connect(menu.albums, &QAction::toggled, this, [this](bool shown) { showAlbums(shown); });
    // Set after the connection above, so a grid left shown goes through showAlbums here. Setting
    // an unchecked action to unchecked emits nothing.
    menu.albums->setChecked(viewState_.albumsShown());
}

QWidget* Controller::songView() const {
    return menu.albums->isChecked() ? static_cast<QWidget*>(albumGridView_) : mainList;
}

// Turning the grid off drops its cover requests and empties the model, so turning it on builds the
// grid from the songs shown by then. refreshAlbumGrid and songView read the menu action and not
// the argument, so the two must agree when this is called.
void Controller::showAlbums(bool shown) {
    if (!shown) {
        albumCovers_->reset();
        albumModel_->setGrid({});
    }
    refreshAlbumGrid();
    // The welcome panel stays in front when it is the current page.
    if (songArea->currentWidget() != welcomePanel)
        songArea->setCurrentWidget(songView());
    if (shown)
        albumGridView_->list()->setFocus();
}

void Controller::refreshAlbumGrid() {
    // The table also reloads while the grid is off. That work can be skipped because showAlbums
    // refreshes the grid when it is turned on.
    if (!menu.albums->isChecked())
        return;
    // The table is told of every change to what it shows (a song starting, an edit); the grid
    // keeps its place unless its albums are others.
    if (!albumModel_->setGrid(AlbumGrid(library_.records(), albumKeys_)))
        return;
    albumCovers_->reset();
    // An empty grid has no cell 0 to make current.
    if (albumModel_->rowCount() > 0)
        albumGridView_->list()->setCurrentIndex(albumModel_->index(0));
}

void Controller::showVisibleAlbumCovers() {
    if (!menu.albums->isChecked())
        return;
    const auto [first, last] = albumGridView_->visibleCells();
    albumCovers_->showCells(first, last);
}

void Controller::playAlbum(int cell) {
    // Tested before the cast below, where -1 would turn into a huge index.
    if (cell < 0 || cell >= albumModel_->rowCount())
        return;
    player_.playList(albumModel_->grid().songsInPlayOrder(static_cast<std::size_t>(cell)));
}

// Does no range check of its own; albumMenu tests the cell before calling it.
TrackItems Controller::albumTrackItems(int cell) const {
    TrackItems items;
    for (const SongRef& song : albumModel_->grid().songsInPlayOrder(static_cast<std::size_t>(cell)))
        items.push_back(TrackItem{song->properties().trackID});
    return items;
}

std::unique_ptr<QMenu> Controller::albumMenu(int cell) {
    auto albumMenu = std::make_unique<QMenu>();
    // A cell outside the grid gives a menu without entries rather than null.
    if (cell < 0 || cell >= albumModel_->rowCount())
        return albumMenu;
    // Looks the album up when an action is triggered. The playlist entries below instead carry the
    // track IDs copied while the menu is made.
    const auto songs = [this, cell] {
        return albumModel_->grid().songsInPlayOrder(static_cast<std::size_t>(cell));
    };
    connect(albumMenu->addAction(tr("Play")), &QAction::triggered, this,
            [this, cell] { playAlbum(cell); });
    connect(albumMenu->addAction(tr("Play Next")), &QAction::triggered, this,
            [this, songs] { player_.queue().playNext(songs()); });
    connect(albumMenu->addAction(tr("Play Later")), &QAction::triggered, this,
            [this, songs] { player_.queue().playLater(songs()); });
    QMenu* add = albumMenu->addMenu(tr("Add to Playlist"));
    const TrackItems items = albumTrackItems(cell);
    // The index in the library's playlists is captured, not the position in the submenu: if lists
    // 2 and 3 alone take songs, the submenu has two entries, which carry 2 and 3.
    for (int list = 0; list < static_cast<int>(library_.playLists().size()); ++list) {
        if (!library_.takesSongs(list))
            continue;
        const QString name = QString::fromStdString(
            library_.playLists()[static_cast<std::size_t>(list)].properties().pname);
        connect(add->addAction(name), &QAction::triggered, this,
                [this, list, items] { addToPlaylist(list, items); });
    }
    add->setEnabled(!add->isEmpty());
    connect(albumMenu->addAction(tr("Get Info")), &QAction::triggered, this,
            [this, songs] { showInfo(songs()); });
    return albumMenu;
}

} // namespace quavera
