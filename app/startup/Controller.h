#pragma once

#include "app/extensions/Extra.h"
#include "app/extensions/SkinInstaller.h"
#include "app/extensions/VisualizerHost.h"
#include "app/playback/LinuxMountTable.h"
#include "app/playback/MountWatcher.h"
#include "app/playback/RemovableMedia.h"
#include "app/ui/Outlets.h"
#include "app/ui/TableColumn.h"
#include "app/ui/TableDataSource.h"
#include "library/library.h"
#include "platform/core/NotificationCenter.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quavera {

class Defaults;

// The one object the windows talk to. It composes the subsystems (library,
// player, toolbar, extensions) and wires them to the controls; the work itself
// lives in the subsystems.
class Controller : public QObject, public Outlets, public TableDataSource {
    Q_OBJECT
public:
    explicit Controller(Defaults& defaults, QObject* parent = nullptr);
    ~Controller() override;

    // Runs once after the interface description has filled the outlets.
    void awakeFromNib();

    // Start-up and preferences.
    void finishLaunch(const Notification& note);
    void willClose(const Notification& note);
    void browse(QObject* sender);
    void writePrefs(QObject* sender);
    void changeLabraryPath(QObject* sender);
    void resetLibraryPath(QObject* sender);
    void changeMusicFolder(QObject* sender);

    // Library.
    void loadLibrary();
    void showList(QObject* sender);
    void showListForNotification(const Notification& note);
    void doubleClickOnSource(QObject* sender);
    void search(QObject* sender);
    void didClickTableColumn(MyTableView* table, const TableColumn& column);
    void sortWithDescriptor(const SortDescriptor& sort);
    SongList& records() { return library.records(); }
    std::vector<PlayList>& playLists() { return library.playLists(); }
    void removeRecord(const Notification& note);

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

    // Removable media.
    void eject(QObject* sender);
    void mounted(const Notification& note);
    void unmounted(const Notification& note);

    // Extensions.
    void LaunchVisualizer(QAction* sender);

    // Toolbar.
    void setupToolbar();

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
    float volume = 1.0f;
    std::shared_ptr<TableColumn> pathColumn;
    std::shared_ptr<TableColumn> ratingColumn;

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
    void installImageCells();
    void wireTables();
    void wireInterfaceActions();
    void wirePlaylistEditing();
    void wireExtensions();
    void wireColumnClicks();
    void installColumnFormatters();
    void rebuildShownList();
    void storeMusicFolder();

    Defaults& defaults_;
    std::vector<std::pair<NotificationCenter*, NotificationCenter::Token>> observations_;
    LinuxMountTable mountTable_;
    RemovableMedia removableMedia_{mountTable_};
    std::unique_ptr<MountWatcher> mountWatcher_;
};

} // namespace quavera
