// Files handed to the application from outside join the library, become the shown list and
// play.
#include "app/controller/Controller.h"
#include "app/import/ImportedSong.h"
#include "app/import/LibraryImport.h"
#include "app/library/PersistentID.h"
#include "app/ui/MyTableView.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <ctime>
#include <unordered_map>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(openLog, "quavera.open")

SongRef songOf(const importer::SongDescription& description) {
    SongProperties p = importer::songPropertiesOf(description);
    return std::make_shared<SongObj>(std::move(p));
}
} // namespace

void Controller::openFiles(const QStringList& paths) {
    std::vector<std::string> absolute;
    for (const QString& path : paths)
        absolute.push_back(QFileInfo(path).absoluteFilePath().toStdString());
    // Everything given is read: which of it the library holds is known by path below.
    const std::atomic<bool> neverCancelled{false};
    const importer::ImportResult read =
        importer::importPaths(absolute, importer::KnownFiles{}, {}, neverCancelled);
    for (const importer::UnreadableFile& file : read.unreadable)
        qCWarning(openLog, "Cannot play %s: %s", file.path.c_str(), file.reason.c_str());
    for (const std::string& file : read.notSoundFiles)
        qCWarning(openLog, "Cannot play %s: not a sound file", file.c_str());

    SongList songs;
    for (const importer::SongDescription& description : read.added)
        songs.push_back(songOf(description));
    if (songs.empty())
        return;
    if (isLoadingLibrary()) {
        // The library being read replaces the lists: the songs join it when it arrives.
        openedWhileLoading_.insert(openedWhileLoading_.end(), songs.begin(), songs.end());
    } else {
        songs = addToLibrary(songs);
    }
    qCInfo(openLog, "Playing %lld handed-over file(s), first %s", qlonglong(songs.size()),
           songs.front()->properties().fpath.c_str());
    library.records() = std::move(songs);
    mainList->reloadData();
    mainList->selectRow(0, false);
    playSelected(nullptr);
}

SongList Controller::addToLibrary(const SongList& songs) {
    SongList& all = library.fullArray();
    std::unordered_map<std::string, SongRef> held;
    std::int64_t lastTrackID = 0;
    for (const SongRef& song : all) {
        held.emplace(song->properties().fpath, song);
        lastTrackID = std::max<std::int64_t>(lastTrackID, song->properties().trackID.intValue());
    }
    PlayList* own = libraryPlaylist(library.playLists());
    store::ChangeRecorder* changes = recorder();
    SongList result;
    for (const SongRef& song : songs) {
        if (auto found = held.find(song->properties().fpath); found != held.end()) {
            result.push_back(found->second);
            continue;
        }
        SongProperties& p = song->properties();
        p.trackID = Number(++lastTrackID);
        p.history.persistentID = newPersistentID();
        p.history.dateAdded = static_cast<std::int64_t>(std::time(nullptr));
        all.push_back(song);
        held.emplace(p.fpath, song);
        if (own)
            own->properties().entries.push_back(TrackItem{p.trackID});
        if (changes)
            changes->songImported(*song);
        result.push_back(song);
    }
    return result;
}

} // namespace quavera
