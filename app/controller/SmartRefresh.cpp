#include "app/controller/SmartRefresh.h"

#include <QDateTime>

namespace quavera {

SmartRefresh::SmartRefresh(Library& library,
                           std::function<void(const std::function<void()>&)> shown, QObject* parent)
    : QObject(parent), library_(library), shown_(std::move(shown)),
      live_([this] { soon_.start(); }) {
    // Changes come in bursts (a rating of many songs, an import): one refresh after them.
    soon_.setSingleShot(true);
    soon_.setInterval(50);
    connect(&soon_, &QTimer::timeout, this, [this] { refreshShown(); });
    everyMinute_.setInterval(60'000);
    // Only rules that count back from now move with the clock; others wait for a change.
    connect(&everyMinute_, &QTimer::timeout, this, [this] {
        if (live_.followsTime()) {
            live_.allChanged();
            refreshShown();
        }
    });
    everyMinute_.start();
}

void SmartRefresh::setNext(LibraryListener* next, PlayStatsListener* nextPlayStats) {
    live_.setNext(next);
    nextPlayStats_ = nextPlayStats;
}

bool SmartRefresh::refreshNow() {
    soon_.stop();
    live_.allChanged();
    return live_.refresh(library_, QDateTime::currentSecsSinceEpoch());
}

void SmartRefresh::refreshShown() {
    auto changes = live_.changes(library_, QDateTime::currentSecsSinceEpoch());
    // An unchanged table is left alone: a reload would end a cell edit under way.
    if (!changes.empty()) {
        shown_([&] { smart::LiveSmartPlaylists::apply(library_, std::move(changes)); });
    }
}

void SmartRefresh::songPlayed(const SongRef& song) {
    if (nextPlayStats_) {
        nextPlayStats_->songPlayed(song);
    }
    live_.songPlayed(*song);
}

void SmartRefresh::songSkipped(const SongRef& song) {
    if (nextPlayStats_) {
        nextPlayStats_->songSkipped(song);
    }
    live_.songPlayed(*song);
}

} // namespace quavera
