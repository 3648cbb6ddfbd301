// Files handed to the application from outside join the library, become the shown list and
// play.
#include "app/controller/Controller.h"
#include "app/import/ImportedSong.h"
#include "app/import/LibraryImport.h"
#include "app/library/LibraryPlaylist.h"
#include "app/library/PersistentID.h"
#include "app/ui/MyTableView.h"

#include <QFileInfo>
#include <QLoggingCategory>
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
        libraryLoading_.holdUntilArrival(songs);
    } else {
        songs = addToLibrary(songs);
    }
    qCInfo(openLog, "Playing %lld handed-over file(s), first %s", qlonglong(songs.size()),
           songs.front()->properties().fpath.c_str());
    library_.records() = std::move(songs);
    mainList->reloadData();
    mainList->selectRow(0, false);
    playSelected(nullptr);
}

SongList Controller::addToLibrary(const SongList& songs) {
    std::unordered_map<std::string, SongRef> held;
    for (const SongRef& song : library_.fullArray())
        held.emplace(song->properties().fpath, song);
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    SongList result;
    SongList added;
    for (const SongRef& song : songs) {
        const auto [found, isNew] = held.emplace(song->properties().fpath, song);
        result.push_back(found->second);
        if (!isNew)
            continue;
        song->properties().history.persistentID = newPersistentID();
        song->properties().history.dateAdded = now;
        added.push_back(song);
    }
    const std::size_t sourceRows = library_.playLists().size();
    addSongsToLibrary(library_.fullArray(), library_.playLists(), added);
    // A library without a library playlist has one made for the songs added.
    if (library_.playLists().size() != sourceRows)
        sourceList->reloadData();
    if (store::ChangeRecorder* changes = recorder(); changes && !added.empty())
        changes->songsImported(added);
    return result;
}

} // namespace quavera
