// Playlist editing as the controls, menus and tables ask for it; the lists
// themselves change in the library.
#include "app/controller/Controller.h"
#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"
#include "platform/core/Dialogs.h"
#include "platform/core/NotificationNames.h"

#include <QAction>
#include <QLoggingCategory>
#include <QPushButton>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(playlistLog, "quavera.playlists", QtWarningMsg)
} // namespace

void Controller::wirePlaylistEditing() {
    connect(addPlaylistButton, &QPushButton::clicked, this,
            [this] { add_list(addPlaylistButton); });
    connect(menu.newPlaylist, &QAction::triggered, this, [this] { add_list(menu.newPlaylist); });
    connect(menu.newSmartPlaylist, &QAction::triggered, this, [this] { openSmartEditor(-1); });
    // The menu item does what the Delete key does in either table.
    connect(menu.deleteSelection, &QAction::triggered, this,
            [] { NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST); });
}

void Controller::add_list(QObject*) {
    showNewPlaylist(library_.addList());
}

void Controller::showNewPlaylist(int row) {
    sourceList->reloadData();
    sourceList->selectRow(row, false);
    sourceList->editColumn(sourceList->tableModel()->columnIndex(QStringLiteral("pname")), row,
                           true);
}

TrackItems Controller::getSelectedPaths() const {
    const QList<int> rows = mainList->selectedRows();
    return library_.getSelectedPaths(std::vector<int>(rows.begin(), rows.end()));
}

bool Controller::acceptsDrop(const MyTableView* table, int row) const {
    if (table == sourceList)
        return row < 0 || library_.takesSongs(row);
    // Within a playlist shown in its own order, a drag of its songs reorders them.
    return table == mainList && library_.shownInOwnOrder() &&
           library_.takesSongs(library_.shownSource());
}

void Controller::addToPlaylist(MyTableView* table, int row, const TrackItems& items) {
    if (table == sourceList)
        addToPlaylist(row, items);
    else if (table == mainList && items == getSelectedPaths())
        moveSelectedSongs(row);
}

void Controller::addToPlaylist(int sourceRow, const TrackItems& items) {
    if (items.empty())
        return;
    if (sourceRow < 0) {
        const int row = library_.newPlaylistFromSongs(items);
        sourceList->reloadData();
        qCDebug(playlistLog, "made playlist %d of %zu items", row, items.size());
        return;
    }
    if (!library_.addToPlaylist(sourceRow, items))
        return;
    if (sourceRow == library_.shownSource() && library_.shownInOwnOrder())
        mainList->reloadData();
    const PlayList& target = library_.playLists()[static_cast<std::size_t>(sourceRow)];
    qCDebug(playlistLog, "added %zu items to \"%s\", which now holds %zu", items.size(),
            target.properties().pname.c_str(), target.properties().entries.size());
}

void Controller::newPlaylistFromSelection(QObject*) {
    const TrackItems items = getSelectedPaths();
    if (items.empty())
        return;
    showNewPlaylist(library_.newPlaylistFromSongs(items));
}

void Controller::deletePlaylist(int sourceRow) {
    if (!library_.canDeletePlaylist(sourceRow))
        return;
    const QString name = QString::fromStdString(
        library_.playLists()[static_cast<std::size_t>(sourceRow)].properties().pname);
    const AlertRequest confirm{AlertStyle::Warning,
                               QStringLiteral("Delete the playlist \u201c%1\u201d?").arg(name),
                               QStringLiteral("The songs stay in the library."),
                               {QStringLiteral("Delete"), QStringLiteral("Cancel")}};
    if (Dialogs::shared().runAlert(confirm) != 0)
        return;
    const bool wasShown = sourceRow == library_.shownSource();
    if (!library_.deletePlaylist(sourceRow))
        return;
    qCDebug(playlistLog, "deleted playlist \"%s\"", qUtf8Printable(name));
    sourceList->reloadData();
    if (wasShown) {
        sourceList->selectRow(std::max(sourceRow - 1, 0), false);
        mainList->reloadData();
    }
}

void Controller::moveSelectedSongs(int beforeRow) {
    const QList<int> selected = mainList->selectedRows();
    const std::vector<int> moved = library_.movePlaylistItems(
        std::vector<int>(selected.begin(), selected.end()),
        beforeRow < 0 ? static_cast<int>(library_.records().size()) : beforeRow);
    if (moved.empty())
        return;
    mainList->reloadData();
    mainList->deselectAll();
    for (const int row : moved)
        mainList->selectRow(row, true);
}

void Controller::removeRecord(const Notification&) {
    // Delete acts on what has the focus: in the source list, on the playlist itself.
    if (sourceList->hasFocus())
        deletePlaylist(sourceList->selectedRow());
    else
        removeSelectedSongs();
}

void Controller::removeSelectedSongs() {
    const QList<int> selected = mainList->selectedRows();
    const std::vector<int> rows(selected.begin(), selected.end());
    if (rows.empty())
        return;
    const int source = library_.shownSource();
    if (library_.takesSongs(source)) {
        // Out of this playlist only: the songs, their ratings and counts stay in the library.
        if (!library_.removeFromShownPlaylist(rows))
            return;
        const PlayListProperties& list =
            library_.playLists()[static_cast<std::size_t>(source)].properties();
        qCDebug(playlistLog, "took %zu songs out of \"%s\", which now holds %zu", rows.size(),
                list.pname.c_str(), list.entries.size());
        reloadKeepingPlace(rows.front());
        return;
    }
    // A folder or a smart playlist is made by others: its songs are not taken out here.
    if (source >= 0 && !library_.isLibraryRow(source))
        return;
    const AlertRequest confirm{AlertStyle::Warning,
                               tr("Do you realy want to remove record from the list?"),
                               tr("The record will not be deleted from your hard drive"),
                               {tr("OK"), tr("Cancel")}};
    if (Dialogs::shared().runAlert(confirm) != 0)
        return;
    const SongList removed = library_.songsAt(rows);
    // The current song is known by its record: its position in the shown list is not
    // followed through searches and sorts, so that position may name another song.
    if (player_.song() &&
        std::find(removed.begin(), removed.end(), player_.song()) != removed.end())
        player_.stopAndStayStopped();
    library_.removeSongs(removed);
    qCDebug(playlistLog, "removed %zu songs from the library", removed.size());
    // A removed song leaves the library, so it leaves what plays next as well.
    player_.removeFromPlayingList(removed);
    player_.queue().forget(removed);
    reloadKeepingPlace(rows.front());
}

void Controller::reloadKeepingPlace(int row) {
    mainList->reloadData();
    // The next song takes the removed one's place, so Delete can go on down the list.
    const int rowsLeft = mainList->numberOfRows();
    if (rowsLeft > 0)
        mainList->selectRow(std::min(row, rowsLeft - 1), false);
}

} // namespace quavera
