/*
 * Keeps the library in step with a stored list of music folders. Each edit of the list is written
 * to the preferences, and watch() then renews the watcher if needed and asks for a rescan. One
 * import job runs at a time, and requests made meanwhile are folded into a single further rescan.
 * Both the watcher and the job hand their news over through post_, so that rescanFinished() and
 * apply() do not run on the thread that reports it.
 */
#include "app/controller/WatchedFolders.h"

#include "app/controller/StoreSession.h"
#include "app/library/Library.h"
#include "platform/core/Defaults.h"

#include <QStringList>
#include <algorithm>
#include <ctime>
#include <utility>

namespace quavera {

namespace {

// Holds a list of strings. The key is removed when the last folder goes.
const QString kWatchedFoldersKey = QStringLiteral("QuaveraWatchedFolders");

importer::KnownFiles knownFilesOf(const store::ScanStamps& stamps) {
    importer::KnownFiles known;
    for (const auto& [path, stamp] : stamps.files)
        known.files.emplace(path, importer::FileStamp{stamp.modifiedNs, stamp.size});
    known.folders = stamps.folders;
    return known;
}

// Stamps are taken from added and changed songs alone. Files that are gone reach the recorder
// separately, as result.removed.
store::ScanStamps stampsSeen(const importer::ImportResult& result) {
    store::ScanStamps seen;
    for (const auto* songs : {&result.added, &result.changed})
        for (const importer::SongDescription& song : *songs)
            seen.files[song.path] = {song.modificationTimeNs, song.size};
    seen.folders.insert(result.folders.begin(), result.folders.end());
    return seen;
}

} // namespace

WatchedFolders::WatchedFolders(Defaults& defaults, Library& library, StoreSession* session,
                               Hooks hooks, std::chrono::milliseconds settle)
    : defaults_(defaults), library_(library), session_(session), hooks_(std::move(hooks)),
      settle_(settle) {}

WatchedFolders::~WatchedFolders() = default;

std::vector<std::string> WatchedFolders::folders() const {
    std::vector<std::string> folders;
    for (const QString& folder : defaults_.objectForKey(kWatchedFoldersKey).toStringList())
        folders.push_back(folder.toStdString());
    return folders;
}

bool WatchedFolders::add(const std::string& folder) {
    std::vector<std::string> list = folders();
    if (std::find(list.begin(), list.end(), folder) != list.end())
        return false;
    list.push_back(folder);
    storeFolders(list);
    return true;
}

bool WatchedFolders::remove(std::size_t index) {
    std::vector<std::string> list = folders();
    if (index >= list.size())
        return false;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    storeFolders(list);
    return true;
}

// The list is stored before watch() is called, because watch() reads it back through folders().
void WatchedFolders::storeFolders(const std::vector<std::string>& folders) {
    QStringList list;
    for (const std::string& folder : folders)
        list << QString::fromStdString(folder);
    if (list.isEmpty())
        defaults_.removeObjectForKey(kWatchedFoldersKey);
    else
        defaults_.setObjectForKey(list, kWatchedFoldersKey);
    watch();
}

void WatchedFolders::watch() {
    const std::vector<std::string> list = folders();
    // An unchanged list keeps its watcher, so calling this after a library load costs only the
    // rescan.
    if (list != watchedRoots_) {
        watcher_.reset();
        watchedRoots_ = list;
        if (!list.empty())
            watcher_ = std::make_unique<importer::FolderWatcher>(
                list, settle_, [post = post_.poster(), this](std::vector<std::string>) {
                    // The paths reported are not used: any change leads to a rescan of all the
                    // roots.
                    post([this] { rescan(); });
                });
    }
    rescan();
}

importer::KnownFiles WatchedFolders::known() const {
    if (!session_)
        return {};
    importer::KnownFiles known = knownFilesOf(session_->scanStamps());
    known.removedByUser = session_->removedFiles();
    return known;
}

void WatchedFolders::rescan() {
    // A request made while the library loads is dropped, not remembered, as watch() is due once it
    // has arrived.
    if (watchedRoots_.empty() || (hooks_.libraryLoading && hooks_.libraryLoading()))
        return;
    // Three changes during one rescan set the same flag and lead to one more rescan, not three.
    if (job_) {
        rescanAgain_ = true;
        return;
    }
    job_ = std::make_unique<importer::ImportJob>(
        watchedRoots_, known(), importer::ImportCallbacks{},
        [post = post_.poster(), this](importer::ImportResult result) {
            post([this, result = std::move(result)]() mutable {
                rescanFinished(std::move(result));
            });
        });
}

void WatchedFolders::rescanFinished(importer::ImportResult result) {
    // Released first, because rescan() takes a job_ that is still set for a running one and would
    // only raise the flag again.
    job_.reset();
    // A cancelled result is not applied, but a rescan that was asked for meanwhile still starts.
    if (!result.cancelled)
        apply(result);
    if (std::exchange(rescanAgain_, false))
        rescan();
}

void WatchedFolders::apply(const importer::ImportResult& result) {
    // Counted before applyRescan(), which may make a playlist. A count that differs afterwards
    // tells the hook so.
    const std::size_t sourceRows = library_.playLists().size();
    const importer::RescanChanges changes =
        importer::applyRescan(result, library_, std::time(nullptr));
    // The stamps are recorded even when the library did not change, and known() hands them to the
    // next job.
    if (store::ChangeRecorder* recorder = session_ ? session_->recorder() : nullptr)
        recorder->scanSeen(stampsSeen(result), result.removed);
    const bool changed =
        !changes.added.empty() || !changes.changed.empty() || !changes.missing.empty();
    if (changed && hooks_.libraryChanged)
        hooks_.libraryChanged(changes, library_.playLists().size() != sourceRows);
}

} // namespace quavera
