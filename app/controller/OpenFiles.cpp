// Files handed to the application from outside become the shown list and play.
#include "app/controller/Controller.h"
#include "app/import/ImportedSong.h"
#include "app/import/TagReader.h"
#include "app/ui/MyTableView.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(openLog, "quavera.open")

SongRef songOf(const importer::SongDescription& description) {
    SongProperties p = importer::songPropertiesOf(description);
    // Not from the library: no Track ID of the library's can name it.
    p.trackID = Number(0);
    return std::make_shared<SongObj>(std::move(p));
}
} // namespace

void Controller::openFiles(const QStringList& paths) {
    SongList songs;
    for (const QString& path : paths) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        const importer::SongReading reading = importer::readSongDescription(absolute.toStdString());
        if (!reading.song) {
            qCWarning(openLog, "Cannot play %s: %s", qUtf8Printable(absolute),
                      reading.error.c_str());
            continue;
        }
        songs.push_back(songOf(*reading.song));
    }
    if (songs.empty())
        return;
    qCInfo(openLog, "Playing %lld handed-over file(s), first %s", qlonglong(songs.size()),
           songs.front()->properties().fpath.c_str());
    library.records() = std::move(songs);
    mainList->reloadData();
    mainList->selectRow(0, false);
    playSelected(nullptr);
}

} // namespace quavera
