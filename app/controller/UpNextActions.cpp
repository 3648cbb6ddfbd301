// Up Next: songs of the song table lined up to play next or later, and the panel beside the
// table that shows what played, what plays and what follows.
#include "app/controller/Controller.h"
#include "app/playback/UpNextRows.h"
#include "app/ui/MyTableView.h"
#include "app/ui/UpNextPanel.h"

#include <QAction>
#include <QPushButton>
#include <algorithm>

namespace quavera {

namespace {

// Enough for the panel to show what comes; the whole history is kept all the same.
constexpr std::size_t historyShown = 25;
constexpr std::size_t songsAheadShown = 25;

UpNextPanelRow::Part panelPart(UpNextPart part) {
    switch (part) {
    case UpNextPart::History:
        return UpNextPanelRow::Part::History;
    case UpNextPart::Playing:
        return UpNextPanelRow::Part::Playing;
    case UpNextPart::Queued:
        return UpNextPanelRow::Part::Queued;
    case UpNextPart::Ahead:
        break;
    }
    return UpNextPanelRow::Part::Ahead;
}

} // namespace

void Controller::wireUpNext() {
    connect(menu.playNext, &QAction::triggered, this,
            [this] { player_.queue().playNext(selectedSongsInTableOrder()); });
    connect(menu.playLater, &QAction::triggered, this,
            [this] { player_.queue().playLater(selectedSongsInTableOrder()); });
    // The player shows every change of shuffle and repeat on their buttons, whoever asked for
    // it; once it has taken the change, the songs ahead follow the new order.
    for (QPushButton* order : {bShuffle, bRepeat})
        connect(
            order, &QPushButton::toggled, this, [this] { refreshUpNext(); }, Qt::QueuedConnection);
    connect(menu.upNext, &QAction::toggled, this, [this](bool on) {
        upNextPanel->setVisible(on);
        refreshUpNext();
    });
    connect(upNextPanel, &UpNextPanel::playRequested, this,
            [this](UpNextPanelRow::Part part, int index) {
                switch (part) {
                case UpNextPanelRow::Part::History:
                    player_.playHistoryAt(index);
                    break;
                case UpNextPanelRow::Part::Queued:
                    player_.playQueuedAt(index);
                    break;
                case UpNextPanelRow::Part::Ahead:
                    player_.playAheadAt(index);
                    break;
                case UpNextPanelRow::Part::Playing:
                    break;
                }
            });
    connect(upNextPanel, &UpNextPanel::moveRequested, this,
            [this](std::vector<int> indexes, int before) {
                player_.queue().move(std::move(indexes), before);
            });
    connect(upNextPanel, &UpNextPanel::removeRequested, this,
            [this](std::vector<int> indexes) { player_.queue().remove(std::move(indexes)); });
    connect(upNextPanel, &UpNextPanel::clearRequested, this, [this] { player_.queue().clear(); });
    // A drag from the song table carries its selection.
    connect(upNextPanel, &UpNextPanel::songsDropped, this,
            [this] { player_.queue().playLater(selectedSongsInTableOrder()); });
}

SongList Controller::selectedSongsInTableOrder() const {
    QList<int> rows = mainList->selectedRows();
    std::sort(rows.begin(), rows.end());
    return library_.songsAt(std::vector<int>(rows.begin(), rows.end()));
}

void Controller::playQueueChanged() {
    storeSession_->playQueueChanged(player_.queue().upNext(), player_.queue().historySongs());
    refreshUpNext();
}

void Controller::refreshUpNext() {
    if (!upNextPanel || upNextPanel->isHidden())
        return;
    const std::vector<UpNextRow> rows = upNextRows(
        player_.queue(), player_.song(), player_.songsAhead(songsAheadShown), historyShown);
    std::vector<UpNextPanelRow> shown;
    shown.reserve(rows.size());
    for (const UpNextRow& row : rows)
        shown.push_back({panelPart(row.part), QString::fromStdString(row.song->properties().name),
                         QString::fromStdString(row.song->properties().artist), row.index});
    upNextPanel->showRows(shown);
}

} // namespace quavera
