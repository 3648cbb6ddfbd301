#pragma once

#include "app/browse/ColumnBrowser.h"
#include "app/browse/ReadingKeys.h"
#include "app/controller/LibraryLoading.h"
#include "app/controller/MainThreadPost.h"
#include "app/controller/MissingSongs.h"
#include "app/controller/MusicFolders.h"
#include "app/controller/PlayerOutletsQt.h"
#include "app/controller/ScrobbleSession.h"
#include "app/controller/ScrobblingPrefs.h"
#include "app/controller/SmartRefresh.h"
#include "app/controller/StoreSession.h"
#include "app/controller/ViewState.h"
#include "app/coverart/CoverArtLoader.h"
#include "app/extensions/Extra.h"
#include "app/extensions/SkinInstaller.h"
#include "app/extensions/VisualizerHost.h"
#include "app/import/LibraryImport.h"
#include "app/library/Library.h"
#include "app/library/SongFiles.h"
#include "app/playback/DecoderPlugInHost.h"
#include "app/playback/EngineMovies.h"
#include "app/playback/Player.h"
#include "app/playback/media/LinuxMountTable.h"
#include "app/playback/media/MountWatcher.h"
#include "app/playback/media/RemovableMedia.h"
#include "app/smart/SmartRules.h"
#include "app/songinfo/SongInfoEditor.h"
#include "app/ui/Outlets.h"
#include "app/ui/TableColumn.h"
#include "app/ui/TableDataSource.h"
#include "app/ui/toolbar/ToolbarDelegate.h"
#include "platform/core/NotificationCenter.h"

#include <QMenu>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quavera {

class AlbumCovers;
class AlbumGridModel;
class AlbumGridView;
class StatsInFiles;

class ColumnBrowserView;
class CoverArtViews;
class LyricsView;
class Defaults;
class DemoSongs;
class MusicAdder;
class NotAddedWindow;
class PlayItemKeeper;
class WatchedFolders;

// On unless turned off in the preferences.
inline constexpr const char* QuaveraSongNotificationsKey = "QuaveraSongNotifications";

// The one object the windows talk to. It composes the subsystems (library,
// player, toolbar, extensions) and wires them to the controls; the work itself
// lives in the subsystems.
class Controller : public QObject, public Outlets, public TableDataSource, public ToolbarDelegate {
    Q_OBJECT
public:
    explicit Controller(Defaults& defaults, QObject* parent = nullptr);
    ~Controller() override;

    // Runs once after the interface description has filled the outlets.
    void awakeFromNib();
    // Shows the window the user left shown at the last quit: the main window or the mini player.
    void showStartWindow();
    // The process is about to end: every stored change committed, the view state kept.
    void applicationWillTerminate();

    // Start-up and preferences.
    void finishLaunch(const Notification& note);
    void willClose(const Notification& note);
    void browse(QObject* sender);
    void writePrefs(QObject* sender);
    void changeLabraryPath(QObject* sender);
    void resetLibraryPath(QObject* sender);
    void changeMusicFolder(QObject* sender);
    bool songNotificationsEnabled() const;
    // The loudness fields of the preferences window show `loudness`.
    void showLoudnessSettings(const LoudnessSettings& loudness);
    void showCrossfadeSettings(const CrossfadeSettings& crossfade);

    // Files handed to Quavera from outside (its command line, another start, the desktop's
    // "Open With", MPRIS OpenUri): the readable ones join the library (once: a file it holds
    // is its own record), become the shown list and the first plays. Files that cannot be
    // played are named in the log and skipped.
    void openFiles(const QStringList& paths);

    // Library.
    // Starts reading the library file named by libPath; the lists change when it has been
    // read (libraryArrived), and a newer load supersedes one still running.
    void loadLibrary();
    bool isLoadingLibrary() const { return libraryLoading_.isLoading(); }
    // Asks where to, then writes the library as shown as an iTunes library property list; never
    // over the library file itself.
    void exportLibrary(QObject* sender);
    void showList(QObject* sender);
    void showListForNotification(const Notification& note);
    void doubleClickOnSource(QObject* sender);
    void search(QObject* sender);
    void didClickTableColumn(MyTableView* table, const TableColumn& column);
    void sortWithDescriptor(const SortDescriptor& sort);
    // The library's three lists and what is shown of them, to read; they change through
    // the actions.
    const Library& library() const { return library_; }
    // Delete: the selected playlist when the source list has the focus, else the selected songs.
    void removeRecord(const Notification& note);
    // From a playlist shown, out of it alone; from the library, after asking, out of the
    // library and every playlist.
    void removeSelectedSongs();
    // Checks every song's file on a worker thread; when most missing songs are in one other
    // folder, offers it (the music folder, or another folder of the library's paths).
    void findMissingSongs(QObject* sender);
    // The music folders whose songs are kept in the library as they change.
    WatchedFolders& watchedFolders() { return *watchedFolders_; }
    // The user's changes to the library, kept across starts; null when no store could be used.
    StoreSession* storeSession() { return storeSession_.get(); }
    // The Scrobbling page at work; null when no store could be used.
    ScrobblingPrefs* scrobblingPrefs() { return scrobblingPrefs_.get(); }

    // Adding music (files and folders from the File menu, the welcome panel or dropped onto
    // the window, and files handed over).
    MusicAdder& musicAdder() { return *musicAdder_; }

    // Playlist editing.
    void add_list(QObject* sender);
    // The rules editor, for a new smart playlist (-1) or the one at sourceRow; it opens
    // without blocking and keeps the rules when accepted.
    void openSmartEditor(int sourceRow);
    TrackItems getSelectedPaths() const override;
    bool acceptsDrop(const MyTableView* table, int row) const override;
    void addToPlaylist(MyTableView* table, int row, const TrackItems& items) override;
    // Songs dropped on the source list: into the playlist at sourceRow, or a new playlist
    // of them below the rows (-1); the library's own row takes nothing.
    void addToPlaylist(int sourceRow, const TrackItems& items);
    void newPlaylistFromSelection(QObject* sender);
    // Asks first; the library's own row is never deleted.
    void deletePlaylist(int sourceRow);
    // Moves the selected songs of a playlist shown in its own order before beforeRow.
    void moveSelectedSongs(int beforeRow);

    // Songs: ratings, the status line, the context menus.
    void rateSelection(int stars);
    void rateByClick(int row, int xInStars);
    void rateRows(const std::vector<int>& rows, int stars);
    void updateStatusLine();
    void writeStatusLine();
    void showSongMenu(QPoint at);
    void showSourceMenu(QPoint at);
    void showHeaderMenu(QPoint at);
    // The menus those show, for the row at a point of the table's viewport.
    std::unique_ptr<QMenu> songMenu(QPoint at);
    std::unique_ptr<QMenu> sourceMenu(QPoint at);
    std::unique_ptr<QMenu> headerMenu();
    void showInFiles(QObject* sender);
    // Get Info on the selected songs, or on the songs given (GetInfoActions.cpp).
    void getInfo(QObject* sender);
    void showInfo(const SongList& songs);
    // Undoes the last Get Info edit, in the records and in the files it wrote.
    void undoEdit(QObject* sender);

    // Player.
    void playSelected(QObject* sender);
    void play_pause(QObject* sender);
    void nextSong(QObject* sender);
    void prevSong(QObject* sender);
    void setMovieTime(QObject* sender);
    void setMovieTimeM(QObject* sender);
    void changeVolume(QObject* sender);
    void changeDirection(QObject* sender);
    void suVolume(QObject* sender);
    // For the desktop's media controls, which play, seek and set the volume through it.
    Player& player() { return player_; }

    // Removable media.
    void eject(QObject* sender);
    void mounted(const Notification& note);
    void unmounted(const Notification& note);

    // Extensions.
    void LaunchVisualizer(QAction* sender);

    // Toolbar.
    void setupToolbar();
    ToolbarItem* itemForItemIdentifier(MyToolbar* toolbar, const QString& identifier,
                                       bool willBeInserted) override;
    QStringList toolbarDefaultItemIdentifiers(MyToolbar* toolbar) override;
    QStringList toolbarAllowedItemIdentifiers(MyToolbar* toolbar) override;
    void toolbarDidRemoveItem(MyToolbar* toolbar, ToolbarItem* item) override;
    void toolbarDidChangeItems(MyToolbar* toolbar) override;

    // Windows and appearance.
    // The switch between the main window and the mini player (View › Mini Player, the
    // toolbar's item, the mini player's own button); the maximize buttons only maximize.
    bool windowShouldZoom(QWidget* window, const QRect& proposedFrame);
    // The preference the switch to the mini player applies: it floats above other windows.
    bool miniPlayerFloats() const { return smallLevel_ != 0; }
    void setTexture(QObject* sender);
    void showPrefs(QObject* sender);
    void changeFont(QObject* sender);
    void changeFont(const QFont& font);
    void showColumn(QObject* sender);
    void showEqualizer(QObject* sender);
    // View › Column Browser: the panes above the song table narrow it while they are shown.
    void showColumnBrowser(bool shown);
    // The panes of the fields checked in View › Column Browser.
    void chooseBrowserFields();
    // View › Albums: the shown list as a grid of album covers in the song table's place.
    void showAlbums(bool shown);
    AlbumGridView* albumGridView() const { return albumGridView_; }
    // Plays the grid's album at cell in track order.
    void playAlbum(int cell);
    // The grid's menu for the album at cell.
    std::unique_ptr<QMenu> albumMenu(int cell);
    void eqChange(QObject* sender);
    // The stored loudness and equalizer preferences, given to the player and the window.
    void applySoundPreferences();
    void saveEqualizerPreset();
    void showEqualizerPreset();

    // Table data source.
    int numberOfRowsInTableView(const MyTableView* table) const override;
    QVariant objectValueForTableColumn(const MyTableView* table, const TableColumn& column,
                                       int row) const override;
    void setObjectValue(MyTableView* table, const QVariant& value, const TableColumn& column,
                        int row) override;
    int indentationOfRow(const MyTableView* table, int row) const override;
    // Song rows whose file is missing; a row asked for before the check came to it is looked at.
    bool isRowDimmed(const MyTableView* table, int row) const override;
    QString rowNote(const MyTableView* table, int row) const override;

private:
    void observe(NotificationCenter& center, const char* name,
                 std::function<void(const Notification&)> handler);
    void wireControls();
    void registerObservers();
    void wireCoverArt();
    // View › Lyrics and the panel it shows.
    void wireLyrics();
    void installImageCells();
    void wireTables();
    void wireInterfaceActions();
    void wireWindowActions();
    void printSongTable();
    void wirePlaylistEditing();
    // The rules of the smart playlist at sourceRow, when its blobs can be read.
    std::optional<smart::SmartRules> smartRulesAt(int sourceRow) const;
    void keepSmartRules(int sourceRow, const QString& name, const smart::SmartRules& rules);
    // A playlist just made at this source row: selected, its name edited.
    void showNewPlaylist(int row);
    void reloadKeepingPlace(int row);
    void wireSongActions();
    void wireGetInfo();
    void applyInfoEdit(const SongList& songs, const songinfo::InfoEdit& edit);
    void editApplied(const std::vector<songinfo::FileProblem>& problems);
    bool writesFileOf(const SongObj& song);
    // Up Next (UpNextActions.cpp).
    void wireUpNext();
    SongList selectedSongsInTableOrder() const;
    // Kept in the store and shown in the panel.
    void playQueueChanged();
    void refreshUpNext();
    void wireColumnBrowser();
    // The song table after a click in a pane.
    void browseChoiceChanged();
    void saveColumnBrowser();
    // The values the user left chosen, once the first library is shown.
    void restoreBrowserChoices();
    // The album grid (AlbumGridActions.cpp).
    void wireAlbumGrid();
    // The grid made again from the shown list, while it is shown.
    void refreshAlbumGrid();
    void showVisibleAlbumCovers();
    // The song table, or the album grid while View › Albums is on.
    QWidget* songView() const;
    TrackItems albumTrackItems(int cell) const;
    void addOptionalColumns();
    void wireRemovableMedia();
    void wireExtensions();
    void wireColumnClicks();
    void installColumnFormatters();
    void rebuildShownList();
    // Runs a change of the shown list; the songs selected before stay selected where they
    // are now, the sort is shown by one indicator.
    void followingSelection(const std::function<void()>& change);
    void showSortIndicator();
    void libraryArrived(PreparedLibrary prepared, SongList openedWhileLoading);
    void restorePlayQueue();
    void showLibraryMusicFolder();
    void showLoadingState(bool loading);
    void wireAddMusic();
    void addFolderToLibrary(QObject* sender);
    void addFilesToLibrary(QObject* sender);
    // Songs join the library as they are read; a file the library holds already is not added
    // again.
    void addMusic(const QStringList& paths);
    void cancelAdding(QObject* sender);
    bool isAddingMusic() const;
    // File › Open iTunes Library…: the file becomes the library preference and is loaded; the
    // songs added in Quavera come in beside its songs.
    void openITunesLibrary(QObject* sender);
    // The demo library of the README's run command, made when missing; visited, not stored.
    void wireDemoSongs();
    void playDemoSongs(QObject* sender);
    // After each library load: the welcome in the song table's place when the library is empty.
    void libraryShown();
    void showWelcomeWhenEmpty();
    void songsJoined(const SongList& songs, bool madeLibraryPlaylist);
    void showAddingProgress(const QString& text);
    void addingFinished(const importer::ImportResult& result);
    bool showsLibraryPlaylist() const;
    void loadDemoLibrary(const QString& file);
    // What the loudness fields show: stored, and given to the player at once.
    void storeLoudnessSettings();
    void storeCrossfadeSettings();
    void saveViewState();
    void restoreViewState();
    // Shows the columns the layout names and hides the others that may be hidden.
    void restoreColumns(const QStringList& layout);
    // The source row the user left selected, in these playlists; 0 when it is gone.
    int restoredSourceRow(const std::vector<PlayList>& lists) const;
    // The sort a source was left in, when its column is still in the song table; nothing for a
    // playlist's own order, which showing it gives.
    std::optional<SortDescriptor> keptSortOf(std::uint64_t persistentID) const;
    std::optional<SortDescriptor> keptSortOfRow(int sourceRow) const;
    // The shown source's sort, kept for it.
    void keepShownSort();
    // What the load is to show first, made with the lists on the loading thread.
    ViewRequest firstViewRequest() const;
    // The key of the library shown; empty before one has been read.
    std::string shownLibraryKey() const;
    bool storeMusicFolder();
    void wireLibraryProblems();
    void wireWatchedFolders();
    void addWatchedFolder(QObject* sender);
    void removeWatchedFolder(QObject* sender);
    bool libraryFileExpected(const std::string& file) const;
    void reportLoad(const PreparedLibrary& prepared);
    PropertyValue statusImageOf(int row) const;
    void missingSongsChanged();
    std::vector<std::string> missingSongSearchFolders() const;
    void missingSongsFound(const MissingSongs::Search& found);
    void openStore();
    store::ChangeRecorder* recorder();

    // Columns the header menu shows or hides, each kept while it is out of the table.
    std::vector<std::shared_ptr<TableColumn>> optionalColumns_;

    // Narrows the shown list while it is shown; outlives library_, which refers to it.
    ColumnBrowser columnBrowser_;
    ColumnBrowserView* columnBrowserView_ = nullptr;

    // The library's three lists (_fullArray, _playLists, _records) and their operations.
    Library library_;
    // Get Info's edits of library_'s songs, with the last one kept for undo.
    songinfo::SongInfoEditor songInfoEditor_{library_};

    // Start-up state.
    std::uint8_t smallLevel_ = 0;
    std::shared_ptr<TableColumn> pathColumn_;
    std::shared_ptr<TableColumn> ratingColumn_;
    std::uint8_t hasTexture_ = 0;

    // The player over the shown list; its movies play through the audio engine.
    EngineMovieOpener movies_;
    PlayerOutletsQt playerControls_{*this};
    DecoderPlugInHost decoders_{AppBundle::mainBundle()};
    MainThreadPost songFilesPost_;
    DiskSongFileCheck songFiles_{songFilesPost_.poster()};
    Player player_{playerControls_.outlets, library_.records(), movies_, songFiles_};

    // Extensions; the player hands the visualizers its sound through
    // visualizers_.setRecentSamplesSource().
    VisualizerHost visualizers_{AppBundle::mainBundle()};
    SkinInstaller skinInstaller_{AppBundle::mainBundle()};
    extra plugins_;

    Defaults& defaults_;
    MusicFolders musicFolders_;
    LibraryLoading libraryLoading_{musicFolders_,
                                   [this](PreparedLibrary prepared, SongList opened) {
                                       libraryArrived(std::move(prepared), std::move(opened));
                                   }};
    ViewState viewState_;
    std::vector<std::pair<NotificationCenter*, NotificationCenter::Token>> observations_;
    std::unique_ptr<PlayItemKeeper> playItems_;
    // Before the viewers it answers, so that it ends after them.
    std::unique_ptr<coverart::CoverArtLoader> coverLoader_;
    std::unique_ptr<CoverArtViews> coverArt_;
    // The album grid: its model, view and covers, and the reading keys of its texts, kept
    // between searches.
    std::unique_ptr<AlbumGridModel> albumModel_;
    AlbumGridView* albumGridView_ = nullptr;
    std::unique_ptr<AlbumCovers> albumCovers_;
    int albumAskedSide_ = 0; // the cover side the shown covers were asked at
    ReadingKeys albumKeys_;
    std::unique_ptr<LyricsView> lyricsView_;
    LinuxMountTable mountTable_;
    RemovableMedia removableMedia_{mountTable_};
    std::unique_ptr<MountWatcher> mountWatcher_;
    // Shared with a load still running on its thread, which reads through it.
    std::shared_ptr<StoreSession> storeSession_;
    // Between the library and the store: ratings and play counts into the files, when asked.
    std::unique_ptr<StatsInFiles> statsInFiles_;
    // Between the library and the store: smart playlists follow each change on its way.
    std::unique_ptr<SmartRefresh> smartRefresh_;
    // After the store session: it sends from the store, so it ends first.
    std::unique_ptr<ScrobbleSession> scrobbleSession_;
    std::unique_ptr<ScrobblingPrefs> scrobblingPrefs_;
    // The first library to arrive shows the source and sort the user left.
    bool restoreLibraryView_ = false;
    bool statusLineDue_ = false; // a status line is asked for and not yet written
    // The arriving load's first view, until selecting its source row shows it.
    std::optional<ShownView> arrivingView_;
    QString restingLogoText_; // the song display's logo, shown again once the library is in
    MissingSongs missingSongs_{[this] { missingSongsChanged(); }};
    std::unique_ptr<WatchedFolders> watchedFolders_;
    std::unique_ptr<MusicAdder> musicAdder_;
    NotAddedWindow* notAddedWindow_ = nullptr; // made at its first showing, the window's child
    std::unique_ptr<DemoSongs> demoSongs_;
    std::function<void()> afterLibraryShown_; // once, after the next load
};

} // namespace quavera
