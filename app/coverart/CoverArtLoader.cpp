/*
 * Scales covers on one worker thread and answers each viewer for its latest request only.
 * request() answers at once from recent_ or leaves a job in waiting_, where it replaces the
 * viewer's older one. run() queues each finished image to receiver_'s thread, where deliver()
 * remembers it and answers if the viewer has not asked again or been forgotten. mutex_ guards
 * waiting_ and stopping_, while recent_ and newest_ go without it, so request() and forget()
 * belong on that same thread.
 */
#include "app/coverart/CoverArtLoader.h"

#include <QMetaObject>
#include <algorithm>

namespace quavera::coverart {

namespace {
// Enough for every viewer and the songs just looked at again; at most 8 MB of pane-sized art.
constexpr std::size_t kRecentImages = 32;
} // namespace

CoverArtLoader::CoverArtLoader(std::filesystem::path cacheDirectory, Answer answer,
                               CoverCache::CoverSource source)
    : cache_(std::move(cacheDirectory), std::move(source)), answer_(std::move(answer)),
      worker_([this] { run(); }) {}

CoverArtLoader::~CoverArtLoader() {
    {
        // Set under the lock, so the change cannot fall between the worker's test and its wait,
        // where the wake would be lost.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CoverArtLoader::request(int viewer, const std::string& songPath, int side) {
    const Job job{++sequence_, songPath, side};
    newest_[viewer] = job.sequence;
    const Key key{songPath, side};
    const auto known = std::find_if(recent_.begin(), recent_.end(),
                                    [&](const auto& entry) { return entry.first == key; });
    if (known != recent_.end()) {
        // splice() moves the entry without copying it, and known stays valid for the answer below.
        recent_.splice(recent_.begin(), recent_, known);
        std::lock_guard lock(mutex_);
        waiting_.erase(viewer);
        answer_(viewer, songPath, known->second);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        waiting_[viewer] = job;
    }
    wake_.notify_one();
}

void CoverArtLoader::forget(int viewer) {
    newest_.erase(viewer);
    std::lock_guard lock(mutex_);
    waiting_.erase(viewer);
}

void CoverArtLoader::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_)
            return;
        const auto first = waiting_.begin();
        const int viewer = first->first;
        const Job job = first->second;
        waiting_.erase(first);
        // Unlocked while the cover is read and scaled, so request() does not have to wait for it.
        lock.unlock();
        const QImage image = cache_.scaledCover(job.songPath, job.side);
        QMetaObject::invokeMethod(
            &receiver_, [this, viewer, job, image] { deliver(viewer, job, image); },
            Qt::QueuedConnection);
        lock.lock();
    }
}

void CoverArtLoader::deliver(int viewer, const Job& job, const QImage& image) {
    // Remembered even when the viewer has moved on, so that going back to the song is answered at
    // once.
    remember({job.songPath, job.side}, image);
    const auto newest = newest_.find(viewer);
    if (newest != newest_.end() && newest->second == job.sequence)
        answer_(viewer, job.songPath, image);
}

void CoverArtLoader::remember(const Key& key, const QImage& image) {
    // Two viewers may have asked for the same song and size, and a key must stand in the list only
    // once.
    recent_.remove_if([&](const auto& entry) { return entry.first == key; });
    recent_.emplace_front(key, image);
    if (recent_.size() > kRecentImages)
        recent_.pop_back();
}

} // namespace quavera::coverart
