#pragma once
// Keeps the library's smart playlists current in the running application: refreshed soon after
// each change (an edit, a rating, a play, songs added or removed) and once a minute, so that
// "in the last 2 weeks" moves as time passes.

#include "app/library/Library.h"
#include "app/playback/PlayStats.h"
#include "app/smart/LiveSmartPlaylists.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace quavera {

class SmartRefresh : public QObject, public PlayStatsListener {
public:
    // shown runs a refresh that changed some smart playlist, for the song table to follow.
    SmartRefresh(Library& library, std::function<void(const std::function<void()>&)> shown,
                 QObject* parent = nullptr);

    // What the library tells of its edits; it passes them on to next.
    LibraryListener& listener() { return live_; }
    void setNext(LibraryListener* next, PlayStatsListener* nextPlayStats);

    // At once, with no table to follow: a library just taken in, before it is shown. True when
    // any smart playlist's songs changed.
    bool refreshNow();
    // Whether the smart playlist with this persistent ID keeps its snapshot because its rules
    // were refused.
    bool refused(std::uint64_t persistentID) const { return live_.refused(persistentID); }

    void songPlayed(const SongRef& song) override;
    void songSkipped(const SongRef& song) override;

private:
    void refreshShown();

    Library& library_;
    std::function<void(const std::function<void()>&)> shown_;
    PlayStatsListener* nextPlayStats_ = nullptr;
    smart::LiveSmartPlaylists live_;
    QTimer soon_;
    QTimer everyMinute_;
};

} // namespace quavera
