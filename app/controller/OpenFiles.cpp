// Files handed to the application from outside join the library, become the shown list and
// play.
#include "app/controller/Controller.h"
#include "app/controller/MusicAdder.h"
#include "app/ui/MyTableView.h"

#include <QLoggingCategory>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(openLog, "quavera.open")
} // namespace

void Controller::openFiles(const QStringList& paths) {
    SongList songs = musicAdder_->open(paths);
    if (songs.empty())
        return;
    qCInfo(openLog, "Playing %lld handed-over file(s), first %s", qlonglong(songs.size()),
           songs.front()->properties().fpath.c_str());
    // A library without a playlist of its own may have had one made for them.
    sourceList->reloadData();
    // What is shown now is no source of the list: none stays highlighted.
    sourceList->deselectAll();
    library_.records() = std::move(songs);
    mainList->reloadData();
    // A fresh selection, so the artwork pane follows the new first row, not the old one.
    mainList->deselectAll();
    mainList->selectRow(0, false);
    playSelected(nullptr);
}

} // namespace quavera
