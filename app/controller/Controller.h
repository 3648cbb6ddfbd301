#pragma once

#include "app/controller/MusicFolders.h"
#include "app/controller/PlayerOutletsQt.h"
#include "app/controller/StoreSession.h"
#include "app/extensions/Extra.h"
#include "app/extensions/SkinInstaller.h"
#include "app/extensions/VisualizerHost.h"
#include "app/library/Library.h"
#include "app/library/LibraryLoadJob.h"
#include "app/playback/DecoderPlugInHost.h"
#include "app/playback/EngineMovies.h"
#include "app/playback/Player.h"
#include "app/playback/media/LinuxMountTable.h"
#include "app/playback/media/MountWatcher.h"
#include "app/playback/media/RemovableMedia.h"
#include "app/ui/Outlets.h"
#include "app/ui/TableColumn.h"
#include "app/ui/TableDataSource.h"
#include "app/ui/toolbar/ToolbarDelegate.h"
#include "platform/core/NotificationCenter.h"

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quavera {

class CoverArtViews;
class Defaults;
class PlayItemKeeper;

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

    // Files handed to Quavera from outside (its command line, another start, the desktop's
    // "Open With", MPRIS OpenUri): the readable ones join the library (once: a file it holds
    // is its own record), become the shown list and the first plays. Files that cannot be
    // played are named in the log and skipped.
    void openFiles(const QStringList& paths);

    // Library.
    // Starts reading the library file named by libPath; the lists change when it has been
    // read (libraryArrived), and a newer load supersedes one still running.
    void loadLibrary();
    bool isLoadingLibrary() const { return libraryLoad_.isLoading(); }
    // Asks where to, then writes the library as shown as an iTunes library property list; never
    // over the library file itself.
    void exportLibrary(QObject* sender);
    void showList(QObject* sender);
    void showListForNotification(const Notification& note);
    void doubleClickOnSource(QObject* sender);
    void search(QObject* sender);
    void didClickTableColumn(MyTableView* table, const TableColumn& column);
    void sortWithDescriptor(const SortDescriptor& sort);
    SongList& records() { return library.records(); }
    std::vector<PlayList>& playLists() { return library.playLists(); }
    void removeRecord(const Notification& note);
    // The user's changes to the library, kept across starts; null when no store could be used.
    StoreSession* storeSession() { return storeSession_.get(); }

    // Playlist editing.
    void add_list(QObject* sender);
    TrackItems getSelectedPaths() const override;
    void addToPlaylist(const TrackItems& items) override;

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
    void LaunchPlugIn(const QString& name);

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
    bool windowShouldZoom(QWidget* window, const QRect& proposedFrame);
    void setTexture(QObject* sender);
    void showPrefs(QObject* sender);
    void changeFont(QObject* sender);
    void changeFont(const QFont& font);
    void showColumn(QObject* sender);
    void showEqualizer(QObject* sender);
    void eqChange(QObject* sender);
    // The stored loudness and equalizer preferences, given to the player and the window.
    void applySoundPreferences();
    void saveEqualizerPreset();

    // Table data source.
    int numberOfRowsInTableView(const MyTableView* table) const override;
    QVariant objectValueForTableColumn(const MyTableView* table, const TableColumn& column,
                                       int row) const override;
    void setObjectValue(MyTableView* table, const QVariant& value, const TableColumn& column,
                        int row) override;

    // The library's three lists (_fullArray, _playLists, _records) and their operations.
    Library library;

    // Start-up state.
    std::uint8_t smallLevel = 0;
    std::shared_ptr<TableColumn> pathColumn;
    std::shared_ptr<TableColumn> ratingColumn;
    std::uint8_t hasTexture = 0;

    // The player over the shown list; its movies play through the audio engine.
    EngineMovieOpener movies;
    PlayerOutletsQt playerControls{*this};
    DecoderPlugInHost decoders{AppBundle::mainBundle()};
    Player player{playerControls.outlets, library.records(), movies, decoders};

    // Extensions; the player hands the visualizers its sound through
    // visualizers.setRecentSamplesSource().
    VisualizerHost visualizers{AppBundle::mainBundle()};
    SkinInstaller skinInstaller{AppBundle::mainBundle()};
    extra plugins;

private:
    void observe(NotificationCenter& center, const char* name,
                 std::function<void(const Notification&)> handler);
    void wireControls();
    void registerObservers();
    void wireCoverArt();
    void installImageCells();
    void wireTables();
    void wireInterfaceActions();
    void wireWindowActions();
    void printSongTable();
    void wirePlaylistEditing();
    void wireRemovableMedia();
    void wireExtensions();
    void wireColumnClicks();
    void installColumnFormatters();
    void rebuildShownList();
    // Runs a change of the shown list; the songs selected before stay selected where they
    // are now, the sort is shown by one indicator.
    void followingSelection(const std::function<void()>& change);
    void showSortIndicator();
    void libraryArrived(PreparedLibrary prepared);
    void showLoadingState(bool loading);
    void storeMusicFolder();
    // What the loudness fields show: stored, and given to the player at once.
    void storeLoudnessSettings();
    void saveViewState();
    void restoreViewState();
    // The source row the user left selected, in the library just loaded; 0 when it is gone.
    int restoredSourceRow() const;
    void restoreSort();
    // The key of the library shown; empty before one has been read.
    std::string shownLibraryKey() const;
    void openStore();
    store::ChangeRecorder* recorder();
    // The library's records for songs: the one it holds for the same file, else the song,
    // added to the library, its own playlist and the store.
    SongList addToLibrary(const SongList& songs);

    Defaults& defaults_;
    MusicFolders musicFolders_;
    std::vector<std::pair<NotificationCenter*, NotificationCenter::Token>> observations_;
    std::unique_ptr<PlayItemKeeper> playItems_;
    std::unique_ptr<CoverArtViews> coverArt_;
    LinuxMountTable mountTable_;
    RemovableMedia removableMedia_{mountTable_};
    std::unique_ptr<MountWatcher> mountWatcher_;
    // Shared with a load still running on its thread, which reads through it.
    std::shared_ptr<StoreSession> storeSession_;
    // The first library to arrive shows the source and sort the user left.
    bool restoreLibraryView_ = false;
    SongList openedWhileLoading_; // handed over before the library arrived; added then
    QString restingLogoText_;     // the song display's logo, shown again once the library is in
    LibraryLoadJob libraryLoad_{
        [this](PreparedLibrary prepared) { libraryArrived(std::move(prepared)); }};
};

} // namespace quavera
