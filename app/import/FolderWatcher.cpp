/*
 * Keeps inotify watches on the given folder trees and turns raw events into settled reports. The
 * constructor sets up the watches, then starts a thread that sleeps in poll; events add folder
 * paths to a pending set, and a quiet spell hands that set to the callback. folders_ translates
 * watch descriptors back to paths and is the state the mutex guards. The eventfd ends the thread,
 * which then drops whatever is still pending.
 */
#include "app/import/FolderWatcher.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace quavera::importer {

namespace {

constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                             IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string childOf(const std::string& folder, const char* name) {
    return folder == "/" ? std::string("/") + name : folder + '/' + name;
}

} // namespace

FolderWatcher::FolderWatcher(std::vector<std::string> roots, std::chrono::milliseconds settle,
                             Changed changed)
    : settle_(settle), changed_(std::move(changed)) {
    // Non-blocking, because readEvents reads until nothing is left and would otherwise hang there.
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stop_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify_ < 0 || stop_ < 0)
        return;
    for (const auto& root : roots)
        watchTree(root);
    thread_ = std::thread([this] { run(); });
}

// The join must come before the closes, as the thread still polls both descriptors. Not to be run
// from the changed callback: the thread cannot join itself.
FolderWatcher::~FolderWatcher() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stop_, &one, sizeof one);
        thread_.join();
    }
    if (inotify_ >= 0)
        ::close(inotify_);
    if (stop_ >= 0)
        ::close(stop_);
}

size_t FolderWatcher::watchedFolderCount() const {
    std::lock_guard lock(mutex_);
    return folders_.size();
}

void FolderWatcher::watchTree(const std::string& folder) {
    // Watching before listing leaves no gap: a subfolder made in between shows up in the listing,
    // as an event or as both, and a second sighting stops at the emplace.
    const int wd = inotify_add_watch(inotify_, folder.c_str(), kEvents);
    if (wd < 0)
        return;
    {
        std::lock_guard lock(mutex_);
        if (!folders_.emplace(wd, folder).second)
            return; // reached before, through a link
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            watchTree(childOf(folder, entry->d_name)); // IN_ONLYDIR refuses what is no folder
    }
    ::closedir(dir);
}

void FolderWatcher::readEvents(std::set<std::string>& pending) {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: one with len 16 takes 16 + 16 = 32 bytes, and the next
            // starts right after it.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Tested before the lookup, since an overflow event carries descriptor -1 and matches
            // no folder.
            if (event->mask & IN_Q_OVERFLOW) {
                // Changes were lost: every folder may hold one.
                std::lock_guard lock(mutex_);
                for (const auto& [wd, path] : folders_)
                    pending.insert(path);
                continue;
            }
            // Copied out so that the lock is released before watchTree, which takes the same
            // non-recursive mutex.
            std::string folder;
            {
                std::lock_guard lock(mutex_);
                const auto it = folders_.find(event->wd);
                if (it == folders_.end())
                    continue;
                folder = it->second;
                if (event->mask & IN_IGNORED) {
                    folders_.erase(it);
                    continue;
                }
            }
            pending.insert(folder);
            // A folder made or moved in brings its own contents, unseen so far.
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) &&
                event->len > 0)
                watchTree(childOf(folder, event->name));
        }
    }
}

void FolderWatcher::run() {
    std::set<std::string> pending;
    for (;;) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
        // Each wake-up restarts the wait: with 2000 ms, changes at 0 and 1500 ms are reported at
        // about 3500. With nothing pending it sleeps without limit, so a timeout means there is
        // something to report.
        const int timeout = pending.empty() ? -1 : static_cast<int>(settle_.count());
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0)
            continue; // EINTR
        if (fds[1].revents & POLLIN)
            return;
        if (ready == 0) {
            // Quiet for the whole settle time since the last change.
            if (changed_)
                changed_(std::vector<std::string>(pending.begin(), pending.end()));
            pending.clear();
            continue;
        }
        readEvents(pending);
    }
}

} // namespace quavera::importer
