// What a user does to songs and playlists beyond playing them: ratings, the status line,
// the context menus of both tables and of the song table's header.
#include "app/controller/Controller.h"
#include "app/desktop/ShowInFiles.h"
#include "app/library/ListSummary.h"
#include "app/library/SongFiles.h"
#include "app/library/StarRating.h"
#include "app/ui/MyTableView.h"
#include "app/ui/SongTableCommands.h"
#include "app/ui/TableModel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace quavera {

namespace {

std::vector<int> toRows(const QList<int>& rows) {
    return std::vector<int>(rows.begin(), rows.end());
}

} // namespace

// Connects the menus and tables to the song actions. It uses the selection model and header of
// mainList, so those must be in place by now.
void Controller::wireSongActions() {
    addOptionalColumns();
    // The index into menu.rate is the number of stars itself, 0 to 5, so six actions are
    // connected; each lambda keeps its own copy of stars.
    for (int stars = 0; stars <= 5; ++stars)
        connect(menu.rate[stars], &QAction::triggered, this,
                [this, stars] { rateSelection(stars); });
    connect(mainList, &MyTableView::imageClicked, this,
            [this](int row, const QString& identifier, int x) {
                if (identifier == QLatin1String("rating"))
                    rateByClick(row, x);
            });
    // The status line depends on both the songs shown and those selected, so a reload and a change
    // of selection each ask for it.
    connect(mainList, &MyTableView::reloaded, this, [this] { updateStatusLine(); });
    connect(mainList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateStatusLine(); });
    mainList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mainList, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { showSongMenu(at); });
    sourceList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sourceList, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { showSourceMenu(at); });
    mainList->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mainList->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { showHeaderMenu(at); });
    // Tab goes from list to field to list, never through a table's cells.
    QWidget::setTabOrder(sourceList, searchField);
    QWidget::setTabOrder(searchField, mainList);
}

void Controller::rateSelection(int stars) {
    rateRows(toRows(mainList->selectedRows()), stars);
}

// Rates the clicked row alone, whatever is selected; the x position within the stars decides how
// many are given.
void Controller::rateByClick(int row, int xInStars) {
    rateRows({row}, starsAt(xInStars));
}

void Controller::rateRows(const std::vector<int>& rows, int stars) {
    library_.setRating(rows, stars);
    mainList->reloadData();
}

// A search or sort reloads the table and restores the selection, each asking for the status
// line; summing 100k songs once per turn of the event loop is enough.
void Controller::updateStatusLine() {
    if (statusLineDue_)
        return;
    statusLineDue_ = true;
    // With a delay of 0 this runs when control returns to the event loop, so three requests in one
    // turn give one write. The flag is cleared before writing, so that a request made during the
    // write is scheduled rather than lost.
    QTimer::singleShot(0, this, [this] {
        statusLineDue_ = false;
        writeStatusLine();
    });
}

// Writes the summary of the shown and selected songs, then the missing ones. Call updateStatusLine
// instead, which gathers repeated requests.
void Controller::writeStatusLine() {
    const SongList selected = library_.songsAt(toRows(mainList->selectedRows()));
    QString text = QString::fromStdString(statusText(library_.records(), selected));
    const MissingSongs::Tally missing = MissingSongs::tally(library_.records());
    // While the tally is incomplete no number is given, as it could still grow. A complete tally
    // of 0 adds nothing to the text.
    if (!missing.complete) {
        text += tr(", missing songs: checking…");
        // Songs that joined since the last check.
        missingSongs_.checkUnseen(library_.fullArray());
    } else if (missing.missing > 0) {
        text += QStringLiteral(", ") + QString::fromStdString(missingSongsText(missing.missing));
    }
    statusLine->setText(text);
}

// A click below the last row gives no menu. Otherwise the menu lives until exec returns, so its
// actions can run before it is destroyed.
void Controller::showSongMenu(QPoint at) {
    if (const std::unique_ptr<QMenu> shown = songMenu(at))
        shown->exec(mainList->viewport()->mapToGlobal(at));
}

// Unlike the song menu, this one is never null: empty space still offers the entries for new
// playlists.
void Controller::showSourceMenu(QPoint at) {
    sourceMenu(at)->exec(sourceList->viewport()->mapToGlobal(at));
}

void Controller::showHeaderMenu(QPoint at) {
    headerMenu()->exec(mainList->horizontalHeader()->mapToGlobal(at));
}

std::unique_ptr<QMenu> Controller::songMenu(QPoint at) {
    const int row = mainList->rowAt(at.y());
    if (row < 0)
        return nullptr;
    // A click inside the selection keeps it, one outside replaces it. With rows 2 to 4 selected, a
    // click on 3 acts on all three and a click on 7 on that one alone. This comes before the
    // entries are built, because the playlist entries take the selected songs at that point.
    if (!mainList->selectedRows().contains(row))
        mainList->selectRow(row, false);
    auto songMenu = std::make_unique<QMenu>();
    connect(songMenu->addAction(QStringLiteral("Play")), &QAction::triggered, this,
            [this] { playSelected(mainList); });
    // Actions and submenus from the menu bar are shared here. QMenu doesn't take ownership of
    // them, so they outlive this popup, while the entries made by addAction with a title go with
    // it.
    songMenu->addAction(menu.playNext);
    songMenu->addAction(menu.playLater);
    QMenu* add = songMenu->addMenu(QStringLiteral("Add to Playlist"));
    for (int list = 0; list < static_cast<int>(library_.playLists().size()); ++list) {
        // Playlists that don't take songs are left out. The captured list stays the row in the
        // library, not the position in this submenu.
        if (!library_.takesSongs(list))
            continue;
        const TrackItems items = getSelectedPaths();
        const QString name = QString::fromStdString(
            library_.playLists()[static_cast<size_t>(list)].properties().pname);
        // The songs are captured by value when the menu is built, so the entry adds those even if
        // the selection changes afterwards.
        connect(add->addAction(name), &QAction::triggered, this,
                [this, list, items] { addToPlaylist(list, items); });
    }
    add->addSeparator();
    connect(add->addAction(QStringLiteral("New Playlist from Selection")), &QAction::triggered,
            this, [this] { newPlaylistFromSelection(mainList); });
    songMenu->addMenu(menu.ratingMenu);
    connect(songMenu->addAction(QStringLiteral("Show in Files")), &QAction::triggered, this,
            [this] { showInFiles(mainList); });
    songMenu->addAction(menu.getInfo);
    songMenu->addSeparator();
    connect(songMenu->addAction(tr("Remove")), &QAction::triggered, this,
            [this] { removeSelectedSongs(); });
    return songMenu;
}

// Rename, delete and edit apply only to a row that isn't the library's own; the two entries for
// new playlists are there in any case.
std::unique_ptr<QMenu> Controller::sourceMenu(QPoint at) {
    const int row = sourceList->rowAt(at.y());
    auto listMenu = std::make_unique<QMenu>();
    if (row >= 0 && !library_.isLibraryRow(row)) {
        connect(listMenu->addAction(QStringLiteral("Rename")), &QAction::triggered, this,
                [this, row] {
                    // The row is selected first, then the cell of its name is opened for editing;
                    // the column is looked up by identifier, so its position doesn't matter.
                    sourceList->selectRow(row, false);
                    sourceList->editColumn(
                        sourceList->tableModel()->columnIndex(QStringLiteral("pname")), row, true);
                });
        QAction* remove = listMenu->addAction(QStringLiteral("Delete Playlist"));
        remove->setEnabled(library_.canDeletePlaylist(row));
        connect(remove, &QAction::triggered, this, [this, row] { deletePlaylist(row); });
        if (library_.playLists()[static_cast<std::size_t>(row)].properties().smart) {
            QAction* edit = listMenu->addAction(tr("Edit Smart Playlist…"));
            // A smart playlist whose rules can't be had shows the entry greyed out, as
            // openSmartEditor would return without opening anything.
            edit->setEnabled(smartRulesAt(row).has_value());
            connect(edit, &QAction::triggered, this, [this, row] { openSmartEditor(row); });
        }
        listMenu->addSeparator();
    }
    connect(listMenu->addAction(QStringLiteral("New Playlist")), &QAction::triggered, this,
            [this] { add_list(sourceList); });
    // -1 is no row, which openSmartEditor takes as a request for a new playlist.
    connect(listMenu->addAction(tr("New Smart Playlist…")), &QAction::triggered, this,
            [this] { openSmartEditor(-1); });
    return listMenu;
}

// Lists the optional columns, each with a mark if the table has it now. The menu is built anew
// each time, so the marks are taken from the table model rather than remembered.
std::unique_ptr<QMenu> Controller::headerMenu() {
    auto columnsMenu = std::make_unique<QMenu>();
    for (const auto& column : optionalColumns_) {
        QAction* item = columnsMenu->addAction(column->title);
        item->setCheckable(true);
        item->setChecked(mainList->tableModel()->columnIndex(column->identifier) >= 0);
        // The View menu's own items keep their marks in step.
        QAction* viewItem =
            column == pathColumn_ ? filenameMI : (column == ratingColumn_ ? ratingMI : nullptr);
        // Qt has already flipped the mark of a checkable item when triggered arrives. Path and
        // rating go through showColumn with their View menu item; the other columns are toggled
        // directly.
        connect(item, &QAction::triggered, this, [this, item, viewItem, column] {
            if (viewItem) {
                showColumn(viewItem);
                return;
            }
            // toggleColumn reads the mark as it was before this click.
            item->setChecked(!item->isChecked());
            toggleColumn(mainList, item, column);
        });
    }
    return columnsMenu;
}

// Shows the file of a single row, the one selectedRow names, even if several are selected. With no
// selection, or a row past the end of the records, nothing happens.
void Controller::showInFiles(QObject*) {
    const int row = mainList->selectedRow();
    if (row < 0 || row >= static_cast<int>(library_.records().size()))
        return;
    // The namespace is spelled out because this member hides the free function of the same name.
    quavera::showInFiles(
        QString::fromStdString(library_.records()[static_cast<size_t>(row)]->properties().fpath));
}

} // namespace quavera
