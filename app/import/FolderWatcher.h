#pragma once
// Watches music folders and everything below them (Linux inotify) and reports
// the folders in which something changed once the changes have settled: a
// copy of an album is one report, not hundreds.

#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quavera::importer {

class FolderWatcher {
public:
    // Folders in which entries were added, removed, renamed or written.
    using Changed = std::function<void(std::vector<std::string> folders)>;

    // changed runs on the watcher's own thread, after settle has passed with
    // no further change. Folders that cannot be watched are left out.
    FolderWatcher(std::vector<std::string> roots, std::chrono::milliseconds settle,
                  Changed changed);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // False when inotify is not available (then nothing is reported).
    bool watching() const { return inotify_ >= 0; }
    size_t watchedFolderCount() const;

private:
    void run();
    void watchTree(const std::string& folder);
    void readEvents(std::set<std::string>& pending);

    std::chrono::milliseconds settle_;
    Changed changed_;
    int inotify_ = -1;
    int stop_ = -1;                                // an eventfd that wakes the thread to end
    mutable std::mutex mutex_;                     // guards folders_ for watchedFolderCount
    std::unordered_map<int, std::string> folders_; // by watch descriptor
    std::thread thread_;
};

} // namespace quavera::importer
