// Watched music folders: kept in the preferences, rescanned after each library load and
// whenever something in them changes, so that the library follows what is on disk.
#include "app/controller/Controller.h"
#include "app/import/WatchedRescan.h"
#include "app/ui/MyTableView.h"
#include "platform/core/Defaults.h"
#include "platform/core/Dialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <ctime>

namespace quavera {

namespace {

const QString kWatchedFoldersKey = QStringLiteral("QuaveraWatchedFolders");
// A copy of an album is one change, not one per file.
constexpr std::chrono::seconds kSettle{3};

importer::KnownFiles knownFilesOf(const store::ScanStamps& stamps) {
    importer::KnownFiles known;
    for (const auto& [path, stamp] : stamps.files)
        known.files.emplace(path, importer::FileStamp{stamp.modifiedNs, stamp.size});
    known.folders = stamps.folders;
    return known;
}

store::ScanStamps stampsSeen(const importer::ImportResult& result) {
    store::ScanStamps seen;
    for (const auto* songs : {&result.added, &result.changed})
        for (const importer::SongDescription& song : *songs)
            seen.files[song.path] = {song.modificationTimeNs, song.size};
    seen.folders.insert(result.folders.begin(), result.folders.end());
    return seen;
}

} // namespace

std::vector<std::string> Controller::watchedFolders() const {
    std::vector<std::string> folders;
    for (const QString& folder : defaults_.objectForKey(kWatchedFoldersKey).toStringList())
        folders.push_back(folder.toStdString());
    return folders;
}

void Controller::wireWatchedFolders() {
    for (const std::string& folder : watchedFolders())
        watchedFoldersList->addItem(QString::fromStdString(folder));
    connect(addWatchedFolderButton, &QPushButton::clicked, this,
            [this] { addWatchedFolder(addWatchedFolderButton); });
    connect(removeWatchedFolderButton, &QPushButton::clicked, this,
            [this] { removeWatchedFolder(removeWatchedFolderButton); });
}

void Controller::addWatchedFolder(QObject*) {
    OpenPanelRequest request;
    request.canChooseDirectories = true;
    const auto chosen = Dialogs::shared().runOpenPanel(request);
    if (!chosen || chosen->isEmpty())
        return;
    std::vector<std::string> folders = watchedFolders();
    const std::string folder = chosen->first().toStdString();
    if (std::find(folders.begin(), folders.end(), folder) != folders.end())
        return;
    folders.push_back(folder);
    watchedFoldersList->addItem(chosen->first());
    storeWatchedFolders(folders);
}

void Controller::removeWatchedFolder(QObject*) {
    const int row = watchedFoldersList->currentRow();
    std::vector<std::string> folders = watchedFolders();
    if (row < 0 || row >= static_cast<int>(folders.size()))
        return;
    folders.erase(folders.begin() + row);
    delete watchedFoldersList->takeItem(row);
    // Its songs stay in the library: only the watching ends.
    storeWatchedFolders(folders);
}

void Controller::storeWatchedFolders(const std::vector<std::string>& folders) {
    QStringList list;
    for (const std::string& folder : folders)
        list << QString::fromStdString(folder);
    if (list.isEmpty())
        defaults_.removeObjectForKey(kWatchedFoldersKey);
    else
        defaults_.setObjectForKey(list, kWatchedFoldersKey);
    watchFolders();
}

void Controller::watchFolders() {
    const std::vector<std::string> folders = watchedFolders();
    if (folders != watchedRoots_) {
        folderWatcher_.reset();
        watchedRoots_ = folders;
        if (!folders.empty())
            folderWatcher_ = std::make_unique<importer::FolderWatcher>(
                folders, kSettle, [post = watchPost_.poster(), this](std::vector<std::string>) {
                    post([this] { rescanWatchedFolders(); });
                });
    }
    rescanWatchedFolders();
}

void Controller::rescanWatchedFolders() {
    if (watchedRoots_.empty() || isLoadingLibrary())
        return; // a library on its way rescans when it arrives
    if (rescanJob_) {
        rescanAgain_ = true;
        return;
    }
    importer::KnownFiles known;
    if (storeSession_) {
        known = knownFilesOf(storeSession_->scanStamps());
        known.removedByUser = storeSession_->removedFiles();
    }
    rescanJob_ = std::make_unique<importer::ImportJob>(
        watchedRoots_, std::move(known), importer::ImportCallbacks{},
        [post = watchPost_.poster(), this](importer::ImportResult result) {
            post([this, result = std::move(result)]() mutable {
                rescanFinished(std::move(result));
            });
        });
}

void Controller::rescanFinished(importer::ImportResult result) {
    rescanJob_.reset();
    if (!result.cancelled) {
        const std::size_t sourceRows = library_.playLists().size();
        const importer::RescanChanges changes = importer::applyRescan(
            result, library_.fullArray(), library_.playLists(), std::time(nullptr));
        // A library without a library playlist has one made for the songs found.
        if (library_.playLists().size() != sourceRows)
            sourceList->reloadData();
        if (store::ChangeRecorder* changes_ = recorder()) {
            if (!changes.added.empty())
                changes_->songsImported(changes.added);
            for (const SongRef& song : changes.changed)
                for (const char* key : {"name", "artist", "album", "size", "time"})
                    changes_->songValueEdited(*song, key);
            changes_->scanSeen(stampsSeen(result), result.removed);
        }
        if (!changes.added.empty() || !changes.changed.empty() || !changes.missing.empty()) {
            // The shown list is built again from its playlist, or by the search shown.
            if (!searchField->text().isEmpty())
                search(searchField);
            else
                rebuildShownList();
        }
    }
    if (std::exchange(rescanAgain_, false))
        rescanWatchedFolders();
}

} // namespace quavera
