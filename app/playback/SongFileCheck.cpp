/*
 * Checks one path on the calling thread, or scans a list on a detached thread and posts the first
 * hit back. Owner, thread and posted closure share one Search, whose flag lets a scan be abandoned
 * without waiting for it.
 */
#include "app/playback/SongFileCheck.h"

#include "app/library/SongFiles.h"

#include <atomic>
#include <thread>

namespace quavera {

struct DiskSongFileCheck::Search {
    std::atomic<bool> cancelled{false};
};

bool DiskSongFileCheck::isMissing(const std::string& path) {
    return fileIsMissing(path);
}

void DiskSongFileCheck::findFirstPresent(std::vector<std::string> paths,
                                         std::function<void(int)> found) {
    cancel();
    // A new Search each time, as clearing the old flag would revive the scan just cancelled.
    running_ = std::make_shared<Search>();
    // Each search is its own thread, so a file system that hangs holds up no later search.
    std::thread([search = running_, paths = std::move(paths), found = std::move(found),
                 post = post_]() mutable {
        int first = -1;
        for (std::size_t i = 0; i < paths.size() && first < 0; ++i) {
            if (search->cancelled)
                return;
            if (!fileIsMissing(paths[i]))
                first = int(i);
        }
        // The flag is tested again on delivery, since cancel() may come between the post and the
        // call.
        post([search, found = std::move(found), first] {
            if (!search->cancelled)
                found(first);
        });
    }).detach();
}

void DiskSongFileCheck::cancel() {
    if (running_)
        running_->cancelled = true;
    running_.reset();
}

} // namespace quavera
