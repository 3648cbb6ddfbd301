// The controller's library operations: the user-interface steps around the
// library's own lists and operations.
#include "app/controller/Controller.h"
#include "app/controller/MusicAdder.h"
#include "app/controller/PropertyVariant.h"
#include "app/controller/WatchedFolders.h"
#include "app/library/Display.h"
#include "app/library/LibraryExport.h"
#include "app/library/SongList.h"
#include "app/library/SongSelection.h"
#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"
#include "platform/core/Dialogs.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <utility>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(libraryLog, "quavera.library", QtWarningMsg)

const char* describe(LoadStatus status) {
    switch (status) {
    case LoadStatus::Loaded:
        return "loaded";
    case LoadStatus::Unreadable:
        return "missing or unreadable";
    case LoadStatus::Malformed:
        return "not a well-formed property list";
    case LoadStatus::NotADictionary:
        return "not a library (its root is not a dictionary)";
    }
    return "?";
}

// The same file by path, or through a link to it.
bool isSameFile(const std::string& a, const std::string& b) {
    std::error_code errorA, errorB, errorBoth;
    const std::filesystem::path pathA = std::filesystem::weakly_canonical(a, errorA);
    const std::filesystem::path pathB = std::filesystem::weakly_canonical(b, errorB);
    if (!errorA && !errorB && pathA == pathB)
        return true;
    return std::filesystem::equivalent(a, b, errorBoth);
}

// The search forms a load leaves, made a few thousand songs at a time while the window waits
// for events (a few milliseconds each turn); a search before they are all made makes the rest.
void makeSearchFormsWhileIdle(QObject* owner, const Library& library) {
    constexpr std::size_t kSongsPerTurn = 4096;
    const QString name = QStringLiteral("searchFormsAhead");
    delete owner->findChild<QTimer*>(name, Qt::FindDirectChildrenOnly);
    auto* turns = new QTimer(owner);
    turns->setObjectName(name);
    QObject::connect(turns, &QTimer::timeout, turns,
                     [turns, &library, next = std::size_t{0}]() mutable {
                         next = makeSearchForms(library.fullArray(), next, kSongsPerTurn);
                         if (next >= library.fullArray().size())
                             turns->deleteLater();
                     });
    turns->start(0);
}

const QString kAscending = QStringLiteral("NSAscendingSortIndicator");
const QString kDescending = QStringLiteral("NSDescendingSortIndicator");
} // namespace

void Controller::loadLibrary() {
    showLoadingState(true);
    libraryLoading_.start(libPath->text().toStdString(), storeSession_,
                          {shownLibraryKey(), musicFolder->text().toStdString()},
                          firstViewRequest());
}

// Beside the folder on this computer, the one it stands for: what the library file names.
void Controller::showLibraryMusicFolder() {
    const std::optional<std::string>& url = library_.libraryMusicFolderUrl();
    const std::optional<LibraryMusicFolder> folder =
        url ? libraryMusicFolder(*url) : std::optional<LibraryMusicFolder>();
    libraryFolderNote->setText(
        folder ? tr("The library's own music folder: %1").arg(QString::fromStdString(folder->path))
               : tr("The library names no music folder of its own."));
}

// What was lined up and what played before the last quit, of the library now shown.
void Controller::restorePlayQueue() {
    if (!storeSession_)
        return;
    const store::RestoredPlayQueue restored =
        store::restorePlayQueue(storeSession_->keptPlayQueue(), library_.fullArray());
    std::vector<PlayedSong> history;
    for (const SongRef& song : restored.history)
        history.push_back({song, -1});
    player_.queue().restore(restored.upNext, std::move(history));
}

void Controller::libraryArrived(PreparedLibrary prepared, SongList openedWhileLoading) {
    const LoadStatus status = prepared.content.status;
    if (status != LoadStatus::Loaded)
        qCWarning(libraryLog, "library file %s is %s: the library is Quavera's own",
                  qUtf8Printable(libPath->text()), describe(status));
    reportLoad(prepared);
    std::optional<ShownView> view = std::exchange(prepared.view, std::nullopt);
    LibraryContent replaced = library_.takePrepared(std::move(prepared));
    restorePlayQueue();
    const bool smartChanged = smartRefresh_->refreshNow();
    musicFolder->setText(QString::fromStdString(library_.musicFolder()));
    showLibraryMusicFolder();
    // Songs handed over while it loaded join it: the view was made without them.
    if (musicAdder_->libraryArrived(std::move(openedWhileLoading)))
        view.reset();
    // Rebuilt below in every case; what it held is freed with the replaced lists.
    SongList shown = std::exchange(library_.records(), {});
    showLoadingState(false);
    if (libraryLog().isDebugEnabled()) {
        QStringList names;
        for (const PlayList& list : library_.playLists())
            names << QString::fromStdString(list.properties().pname);
        qCDebug(libraryLog, "library %s shows %zu songs; playlists: %s",
                qUtf8Printable(libPath->text()), library_.fullArray().size(),
                qUtf8Printable(names.join(QStringLiteral(", "))));
    }
    playButtonM->setEnabled(true);
    playButton->setEnabled(true);
    const bool restoring = std::exchange(restoreLibraryView_, false);
    const int firstRow = restoring ? restoredSourceRow(library_.playLists()) : 0;
    const std::optional<SortDescriptor> sort = keptSortOfRow(firstRow);
    // Made for what this arrival shows first, or for a state that changed since: not used.
    if (view && (view->sourceRow != firstRow || view->sortedBy != sort))
        view.reset();
    // A smart playlist, or a folder holding one, may select other songs now than the view made
    // from the stored items shows.
    if (view && smartChanged && firstRow >= 0 &&
        firstRow < static_cast<int>(library_.playLists().size())) {
        const PlayListProperties& p =
            library_.playLists()[static_cast<std::size_t>(firstRow)].properties();
        if (p.smart || p.folder)
            view.reset();
    }
    arrivingView_ = std::move(view);
    const bool firstRowWasSelected = sourceList->selectedRow() == firstRow;
    sourceList->reloadData();
    if (sourceList->numberOfRows() > 0)
        sourceList->selectRow(firstRow, false);
    // Selecting the row that was already selected changes no selection, and a library without
    // playlists selects none; either way the song table must not go on showing the songs of
    // the library just replaced.
    if (sourceList->selectedRow() < 0) {
        library_.showList(-1);
        mainList->reloadData();
    } else if (firstRowWasSelected && sourceList->selectedRow() == firstRow) {
        rebuildShownList();
    }
    arrivingView_.reset();
    if (restoring)
        restoreBrowserChoices();
    missingSongs_.check(library_.fullArray());
    updateStatusLine();
    watchedFolders_->watch();
    LibraryLoadJob::freeAway(std::move(replaced), std::move(shown));
    makeSearchFormsWhileIdle(this, library_);
    libraryShown();
}

std::string Controller::shownLibraryKey() const {
    return storeSession_ ? storeSession_->libraryKey() : std::string();
}

void Controller::exportLibrary(QObject*) {
    SavePanelRequest request;
    request.title = tr("Export Library");
    request.suggestedName = QStringLiteral("Library.xml");
    request.allowedTypes = {QStringLiteral("xml")};
    const std::optional<QString> chosen = Dialogs::shared().runSavePanel(request);
    if (!chosen)
        return;
    const std::string target = chosen->toStdString();
    std::string error;
    if (isSameFile(target, expandTilde(libPath->text().toStdString())))
        error = "It is the library file Quavera reads, which Quavera never writes. Choose "
                "another name or folder.";
    else
        error = quavera::exportLibrary(
            {library_.fullArray(), library_.playLists(), library_.libraryPersistentID()}, target);
    if (error.empty())
        return;
    Dialogs::shared().runAlert({AlertStyle::Warning,
                                tr("The library could not be exported to \"%1\".").arg(*chosen),
                                QString::fromStdString(error),
                                {QStringLiteral("OK")}});
}

void Controller::showLoadingState(bool loading) {
    auto* logo = qobject_cast<QLabel*>(screenLogo);
    if (!logo)
        return;
    const QString loadingText = tr("Loading…");
    if (!loading)
        logo->setText(restingLogoText_);
    else if (logo->text() != loadingText) {
        restingLogoText_ = logo->text();
        logo->setText(loadingText);
    }
}

void Controller::showListForNotification(const Notification& note) {
    // Selecting songs never rebuilds the song list.
    if (note.object == mainList)
        return;
    rebuildShownList();
}

void Controller::showList(QObject*) {
    rebuildShownList();
}

void Controller::rebuildShownList() {
    const int row = sourceList->selectedRow();
    // With no source row selected there is no playlist to show: keep what is shown.
    if (row < 0 || row >= static_cast<int>(library_.playLists().size()))
        return;
    if (arrivingView_ && arrivingView_->sourceRow == row) {
        ShownView view = std::move(*arrivingView_);
        arrivingView_.reset();
        followingSelection([&] { library_.showView(std::move(view)); });
    } else {
        followingSelection([&] {
            library_.showList(row);
            if (const std::optional<SortDescriptor> sort = keptSortOfRow(row))
                library_.sortWithDescriptor(*sort);
        });
    }
    showSortIndicator();
}

void Controller::doubleClickOnSource(QObject* sender) {
    mainList->selectRow(0, false);
    playSelected(sender);
}

void Controller::search(QObject* sender) {
    auto* field = qobject_cast<QLineEdit*>(sender);
    const QString text = field ? field->text() : QString();
    followingSelection([&] { library_.search(text.toStdString()); });
}

void Controller::didClickTableColumn(MyTableView* table, const TableColumn& column) {
    if (table != mainList)
        return;
    // The "i" header brings a playlist back to its own order.
    if (column.identifier == QLatin1String("i") && library_.shownSource() >= 0 &&
        !library_.isLibraryRow(library_.shownSource())) {
        followingSelection([&] { library_.showInOwnOrder(); });
        keepShownSort();
        showSortIndicator();
        return;
    }
    // Out of a playlist's own order, the first click on any column sorts ascending.
    const SortDescriptor current =
        library_.shownInOwnOrder() ? SortDescriptor{} : library_.currentSort();
    sortWithDescriptor(sortAfterClickOn(current, column.identifier.toStdString()));
}

void Controller::sortWithDescriptor(const SortDescriptor& sort) {
    followingSelection([&] { library_.sortWithDescriptor(sort); });
    keepShownSort();
    showSortIndicator();
}

void Controller::showSortIndicator() {
    // A playlist in its own order shows its arrow on "i", the position.
    const SortDescriptor sort = library_.shownOrder();
    const QString sorted = QString::fromStdString(sort.key);
    // One arrow: the sorted column's, whatever showed one before.
    for (const auto& column : mainList->tableModel()->tableColumns())
        mainList->setIndicatorImage(
            column->identifier == sorted ? (sort.ascending ? kAscending : kDescending) : QString(),
            column->identifier);
    mainList->setHighlightedTableColumn(sorted);
}

void Controller::followingSelection(const std::function<void()>& change) {
    const QList<int> rows = mainList->selectedRows();
    const int primary = mainList->selectedRow();
    std::vector<int> before(rows.begin(), rows.end());
    // The primary row goes first, so that its song keeps that role.
    std::erase(before, primary);
    if (primary >= 0)
        before.insert(before.begin(), primary);
    const SongList songs = songsAtRows(library_.records(), before);
    change();
    const std::vector<int> after = rowsOfSongs(library_.records(), songs);
    mainList->reloadData();
    QList<int> selected;
    for (const int row : after)
        if (row >= 0)
            selected.append(row);
    mainList->selectRows(selected, after.empty() ? -1 : after.front());
}

void Controller::wireColumnClicks() {
    for (MyTableView* table : {mainList, sourceList}) {
        connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, table](int section) {
                    const auto& columns = table->tableModel()->tableColumns();
                    if (section >= 0 && section < static_cast<int>(columns.size()))
                        didClickTableColumn(table, *columns[static_cast<size_t>(section)]);
                });
    }
}

void Controller::installColumnFormatters() {
    if (auto time = mainList->tableColumnWithIdentifier(QStringLiteral("time")))
        time->formatter = [](const QVariant& v) {
            return QString::fromStdString(formatTime(numberOf(propertyFromVariant(v))));
        };
    if (auto size = mainList->tableColumnWithIdentifier(QStringLiteral("size")))
        size->formatter = [](const QVariant& v) {
            return QString::fromStdString(formatSize(numberOf(propertyFromVariant(v))));
        };
}

int Controller::numberOfRowsInTableView(const MyTableView* table) const {
    return table == mainList ? library_.numberOfRowsInSongTable()
                             : library_.numberOfRowsInSourceList();
}

QVariant Controller::objectValueForTableColumn(const MyTableView* table, const TableColumn& column,
                                               int row) const {
    const std::string identifier = column.identifier.toStdString();
    if (table == mainList && identifier == "i")
        return variantFromProperty(statusImageOf(row));
    return variantFromProperty(table == mainList ? library_.songValue(identifier, row)
                                                 : library_.playListValue(identifier, row));
}

int Controller::indentationOfRow(const MyTableView* table, int row) const {
    if (table != sourceList || row < 0 || row >= static_cast<int>(library_.playLists().size()))
        return 0;
    return library_.playLists()[static_cast<std::size_t>(row)].properties().depth;
}

QString Controller::rowNote(const MyTableView* table, int row) const {
    if (table != sourceList || row < 0 || row >= static_cast<int>(library_.playLists().size()))
        return {};
    const PlayListProperties& p = library_.playLists()[static_cast<std::size_t>(row)].properties();
    if (!p.smart || !smartRefresh_ || !smartRefresh_->refused(p.persistentID))
        return {};
    return tr("Quavera does not understand this smart playlist's rules: it keeps the songs the "
              "library file gave it.");
}

void Controller::setObjectValue(MyTableView* table, const QVariant& value,
                                const TableColumn& column, int row) {
    const std::string identifier = column.identifier.toStdString();
    if (table == mainList)
        library_.setSongValue(propertyFromVariant(value), identifier, row);
    else
        library_.setPlayListValue(propertyFromVariant(value), identifier, row);
    table->reloadData();
}

} // namespace quavera
