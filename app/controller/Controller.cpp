/*
 * Builds the Controller's subsystems and connects them to the controls, tables and notifications.
 * awakeFromNib runs the set-up steps in an order that matters, as later steps use objects made by
 * earlier ones. Library changes pass from library_ through smartRefresh_ and statsInFiles_ to the
 * store session. Player events reach the cover, lyrics, Up Next and scrobbling parts through
 * listeners. Some of these parts are made late or not at all, so the callbacks test for them when
 * they run.
 */
#include "app/controller/Controller.h"

#include "app/controller/AlbumCovers.h"
#include "app/controller/CoverArtViews.h"
#include "app/controller/DemoSongs.h"
#include "app/controller/LyricsView.h"
#include "app/controller/MusicAdder.h"
#include "app/controller/StatsInFiles.h"
#include "app/controller/WatchedFolders.h"
#include "app/songinfo/TagWritingPrefs.h"
#include "app/store/StorePath.h"
#include "app/ui/AlbumGridModel.h"
#include "app/ui/MySlider.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyTextField.h"
#include "app/ui/MyWindow.h"
#include "app/ui/PlayItemKeeper.h"
#include "platform/core/Defaults.h"
#include "platform/core/Dialogs.h"
#include "platform/core/NotificationNames.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSplitter>
#include <cstdlib>
#include <ctime>

namespace quavera {

namespace n = notifications;

// qGuiApp is read while the members are built, so a QGuiApplication must exist before a Controller
// is made.
Controller::Controller(Defaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults), musicFolders_(defaults),
      viewState_(defaults, qGuiApp->devicePixelRatio()) {
    movies_.setSongDecoder(&decoders_);
}

// Members end in reverse order of declaration, so player_ outlives smartRefresh_, coverArt_ and
// the other later members its listeners reach. These listeners are cleared first, so that the
// player does not call into objects already gone. The observers capture this and have to go as
// well.
Controller::~Controller() {
    player_.setPlayStatsListener(nullptr);
    player_.setSongShownListener(nullptr);
    player_.queue().setChangeListener(nullptr);
    for (auto& [center, token] : observations_)
        center->removeObserver(token);
}

void Controller::observe(NotificationCenter& center, const char* name,
                         std::function<void(const Notification&)> handler) {
    // The token is kept with its center, because both the default and the workspace center are
    // used and a token must be given back to the one that issued it.
    observations_.emplace_back(&center, center.addObserver(name, std::move(handler)));
}

void Controller::awakeFromNib() {
    setupToolbar();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The library's three lists (_records, _fullArray, _playLists) start empty.
    wireControls();
    // Comes before the wiring below, so that the store session and the library's listener are in
    // place when the later steps run.
    openStore();

    const QVariant storedPath = defaults_.objectForKey(QString::fromLatin1(QuaveraLibraryPathKey));
    if (storedPath.isValid())
        libPath->setText(storedPath.toString());
    smallLevel_ = defaults_.boolForKey(QString::fromLatin1(QuaveraMiniControllerLevelKey)) ? 1 : 0;
    miniPlayerLevel->setChecked(smallLevel_ != 0);
    songNotifications->setChecked(songNotificationsEnabled());

    registerObservers();
    wireCoverArt();
    wireLyrics();
    installImageCells();
    wireTables();
    mainList->setHighlightedTableColumn(QStringLiteral("name"));
    // Launching is not finished here: finishLaunch waits for this notification, which comes after
    // the wiring.
    observe(NotificationCenter::defaultCenter(), n::NSApplicationWillFinishLaunchingNotification,
            [this](const Notification& note) { finishLaunch(note); });
    NotificationCenter& workspace = NotificationCenter::workspaceCenter();
    observe(workspace, n::NSWorkspaceDidMountNotification,
            [this](const Notification& note) { mounted(note); });
    observe(workspace, n::NSWorkspaceDidUnmountNotification,
            [this](const Notification& note) { unmounted(note); });
    // Songs dragged from the song table arrive on the source list as plain text.
    sourceList->setAcceptDrops(true);
    // In a Qt scroll area the drag events arrive at the viewport, so it has to accept drops as
    // well as the table.
    sourceList->viewport()->setAcceptDrops(true);
    // A playlist shown in its own order takes its own songs, moved.
    mainList->setAcceptDrops(true);
    mainList->viewport()->setAcceptDrops(true);
    // These shared pointers keep the two columns alive even while they are out of the table.
    pathColumn_ = mainList->tableColumnWithIdentifier(QStringLiteral("fpath"));
    ratingColumn_ = mainList->tableColumnWithIdentifier(QStringLiteral("rating"));
    wireInterfaceActions();
    wireWindowActions();
    wirePlaylistEditing();
    wireSongActions();
    wireGetInfo();
    wireUpNext();
    wireColumnBrowser();
    // Needs coverLoader_ from wireCoverArt above.
    wireAlbumGrid();
    wireColumnClicks();
    installColumnFormatters();
    wireRemovableMedia();
    wireExtensions();
    restoreViewState();
    wireLibraryProblems();
    wireWatchedFolders();
    wireAddMusic();
}

// Builds the chain from its far end: the session first, then the parts that pass changes on to it,
// and last the library's listener. A new rating thus goes from library_ to smartRefresh_, then to
// statsInFiles_, then to the session's listener. Connecting library_ earlier would let changes
// into a chain that is not complete.
void Controller::openStore() {
    storeSession_ = std::make_shared<StoreSession>(store::defaultStorePath());
    smartRefresh_ = std::make_unique<SmartRefresh>(
        library_,
        [this](const std::function<void()>& refresh) {
            followingSelection(refresh);
            updateStatusLine();
        },
        this);
    statsInFiles_ = std::make_unique<StatsInFiles>(
        [this](const SongObj& song) {
            // The preference is read whenever this is asked, so a change to it counts without a
            // restart. writesFileOf is not asked while the preference is off.
            return songinfo::loadTagWritingPrefs(defaults_.settings()).ratingsAndPlayCounts &&
                   writesFileOf(song);
        },
        storeSession_->libraryListener(), storeSession_.get());
    smartRefresh_->setNext(statsInFiles_.get(), statsInFiles_.get());
    player_.setPlayStatsListener(smartRefresh_.get());
    player_.queue().setChangeListener([this] { playQueueChanged(); });
    library_.setListener(&smartRefresh_->listener());
    // Without a store both scrobbling members stay null, which is why the player's callbacks test
    // scrobbleSession_. The preferences page refers to the session, so it is made after it.
    if (store::LibraryStore* store = storeSession_->store()) {
        scrobbleSession_ =
            std::make_unique<ScrobbleSession>(*store, defaults_.settings(), player_, this);
        scrobblingPrefs_ = std::make_unique<ScrobblingPrefs>(*scrobblingPage, *scrobbleSession_,
                                                             defaults_.settings(), this);
    }
    // Every change is committed before the process ends, whatever ends the event loop.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
    // An empty message means there is nothing to tell the user. Otherwise the title depends on
    // whether a store is in use after all: replaced if so, changes not kept if not.
    if (storeSession_->message().empty())
        return;
    Dialogs::shared().runAlert({AlertStyle::Warning,
                                storeSession_->hasStore()
                                    ? QStringLiteral("Your library store was replaced")
                                    : QStringLiteral("Your changes to the library cannot be kept"),
                                QString::fromStdString(storeSession_->message()),
                                {QStringLiteral("OK")}});
}

// Null until openStore has made the session.
store::ChangeRecorder* Controller::recorder() {
    return storeSession_ ? storeSession_->recorder() : nullptr;
}

// The main window and the mini player have their own sliders, and each handler is given the one
// that moved. valueChanged is also emitted when code sets a slider, so these handlers are not
// limited to the user's moves.
void Controller::wireControls() {
    connect(searchField, &QLineEdit::textChanged, this, [this] { search(searchField); });
    connect(slider, &QSlider::valueChanged, this, [this] { setMovieTime(slider); });
    connect(sliderM, &QSlider::valueChanged, this, [this] { setMovieTimeM(sliderM); });
    connect(volumeControll, &QSlider::valueChanged, this, [this] { changeVolume(volumeControll); });
    connect(volumeControllM, &QSlider::valueChanged, this,
            [this] { changeVolume(volumeControllM); });
}

void Controller::registerObservers() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    observe(center, n::RM_RECORD_FROM_LIST,
            [this](const Notification& note) { removeRecord(note); });
    observe(center, n::CLOSING_WINDOW, [this](const Notification& note) { willClose(note); });
    // The player commands pass a null sender, as no control stands behind a notification.
    observe(center, n::PLAY_SELECTED, [this](const Notification&) { playSelected(nullptr); });
    observe(center, n::PLAY_NEXT, [this](const Notification&) { nextSong(nullptr); });
    observe(center, n::PLAY, [this](const Notification&) { play_pause(nullptr); });
    observe(center, n::PLAY_PREV, [this](const Notification&) { prevSong(nullptr); });
    // A selection change in either table may arrive here, so the handler is given the note to tell
    // them apart.
    observe(center, n::NSTableViewSelectionDidChangeNotification,
            [this](const Notification& note) { showListForNotification(note); });
}

void Controller::wireCoverArt() {
    // One cover worker for every window and the album grid.
    coverLoader_ = std::make_unique<coverart::CoverArtLoader>(
        coverart::CoverCache::defaultDirectory(),
        [this](int viewer, const std::string& songPath, const QImage& image) {
            // Viewer numbers decide who gets an answer: those up to lastViewer are windows, and
            // the grid's cells start at 64. albumCovers_ is made later, in wireAlbumGrid, so it is
            // tested.
            if (viewer <= CoverArtViews::lastViewer)
                coverArt_->answer(viewer, image);
            else if (albumCovers_)
                albumCovers_->answer(viewer, songPath, image);
        });
    coverArt_ = std::make_unique<CoverArtViews>(*this, *coverLoader_);
    player_.setSeekListener([this](std::int32_t frames) {
        if (scrobbleSession_)
            scrobbleSession_->seeked(frames);
    });
    // The lyrics view does not exist yet when this is set, so it is looked up at the time of the
    // call. The player has one such listener, so whatever must follow the song shown is called
    // from here.
    player_.setSongShownListener([this](const SongRef& song) {
        coverArt_->songStarted(song);
        if (lyricsView_)
            lyricsView_->songStarted(song);
        refreshUpNext();
        if (scrobbleSession_)
            scrobbleSession_->songStarted(song);
    });
    observe(NotificationCenter::defaultCenter(), n::NSTableViewSelectionDidChangeNotification,
            [this](const Notification& note) {
                // Selections in other tables say nothing about the song whose cover is shown.
                if (note.object != mainList)
                    return;
                const int row = mainList->selectedRow();
                const SongList& shown = library_.records();
                // Row -1, for no selection, or a row past the end of the shown songs gives an
                // empty SongRef instead of a read outside the list.
                coverArt_->selectionChanged(
                    row >= 0 && row < int(shown.size()) ? shown[std::size_t(row)] : SongRef());
            });
}

void Controller::wireLyrics() {
    lyricsView_ = std::make_unique<LyricsView>(*lyricsPanel, player_, this);
    connect(menu.lyrics, &QAction::toggled, this, [this](bool on) {
        // Lines of words need more room than the source list's names.
        constexpr int roomForWords = 260;
        // Sizes of 180 and 820 become 260 and 740: the song side gives up what the panel gains and
        // the sum stays 1000. A panel already 260 wide or more is left alone, and turning lyrics
        // off does not narrow it again.
        const QList<int> sizes = mainSplit->sizes();
        if (on && sizes.size() == 2 && sizes[0] < roomForWords)
            mainSplit->setSizes({roomForWords, sizes[0] + sizes[1] - roomForWords});
        lyricsView_->setShown(on);
    });
}

void Controller::installImageCells() {
    // The status and rating columns share one editable image cell.
    for (const char* identifier : {"i", "rating"}) {
        // A column the table does not have is skipped.
        if (auto column = mainList->tableColumnWithIdentifier(QString::fromLatin1(identifier))) {
            column->dataCell = TableColumn::Cell::Image;
            column->editable = true;
        }
    }
}

// Both tables use this object as their data source, so the data source methods tell them apart by
// the table they are given. In the source list a click shows a list, and a double click has an
// action of its own.
void Controller::wireTables() {
    mainList->setDataSource(this);
    sourceList->setDataSource(this);
    mainList->setDoubleAction([this](MyTableView* table) { playSelected(table); });
    sourceList->setAction([this](MyTableView* table) { showList(table); });
    sourceList->setDoubleAction([this](MyTableView* table) { doubleClickOnSource(table); });
    songTime->setAction([this](MyTextField* field) { changeDirection(field); });
}

} // namespace quavera
