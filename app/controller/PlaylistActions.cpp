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
    // The menu item does what the Delete key does in either table.
    connect(menu.deleteSelection, &QAction::triggered, this,
            [] { NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST); });
}

void Controller::add_list(QObject*) {
    const int row = library.addList();
    if (recorder())
        recorder()->playlistAdded(playLists()[static_cast<std::size_t>(row)], library.fullArray());
    sourceList->reloadData();
    sourceList->selectRow(row, false);
    sourceList->editColumn(sourceList->tableModel()->columnIndex(QStringLiteral("pname")), row,
                           true);
}

TrackItems Controller::getSelectedPaths() const {
    const QList<int> rows = mainList->selectedRows();
    return library.getSelectedPaths(std::vector<int>(rows.begin(), rows.end()));
}

void Controller::addToPlaylist(const TrackItems& items) {
    const int row = sourceList->selectedRow();
    if (!library.addToPlaylist(row, items))
        return;
    const PlayList& target = library.playLists()[static_cast<std::size_t>(row)];
    if (recorder())
        recorder()->playlistItemsChanged(target, library.fullArray());
    qCDebug(playlistLog, "added %zu items to \"%s\", which now holds %zu", items.size(),
            target.properties().pname.c_str(), target.properties().entries.size());
}

void Controller::removeRecord(const Notification&) {
    if (mainList->numberOfRows() == 0)
        return;
    // With no song selected there is nothing to remove, so nothing is asked.
    const int row = mainList->selectedRow();
    if (row < 0 || row >= static_cast<int>(records().size()))
        return;
    const AlertRequest confirm{
        AlertStyle::Warning,
        QStringLiteral("Do you realy want to remove record from the list?"),
        QStringLiteral("The record will not be deleted from your hard drive"),
        {QStringLiteral("OK"), QStringLiteral("Cancel")}};
    if (Dialogs::shared().runAlert(confirm) != 0)
        return;
    // The current song is known by its record: its position in the shown list is not
    // followed through searches and sorts, so that position may name another song.
    if (player.song() && player.song() == records()[static_cast<std::size_t>(row)])
        player.stopAndStayStopped();
    // A removed song leaves the library, so it leaves what plays next as well.
    if (const SongRef removed = library.removeRecord(row)) {
        player.removeFromPlayingList({removed});
        if (recorder())
            recorder()->songRemoved(*removed);
    }
    mainList->reloadData();
}

} // namespace quavera
