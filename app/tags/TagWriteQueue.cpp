/*
 * Runs writeTags for posted edits in order on one worker thread. mutex_ guards waiting_, writing_
 * and stopping_, and changed_ serves both the worker and waitUntilIdle, hence notify_all.
 */
#include "app/tags/TagWriteQueue.h"

#include "app/tags/TagWriter.h"

namespace quavera::tags {

TagWriteQueue::TagWriteQueue(Done done) : done_(std::move(done)), thread_([this] { run(); }) {}

TagWriteQueue::~TagWriteQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TagWriteQueue::post(std::string path, TagEdit edit) {
    {
        std::lock_guard lock(mutex_);
        waiting_.emplace_back(std::move(path), std::move(edit));
    }
    changed_.notify_all();
}

void TagWriteQueue::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void TagWriteQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        // Stopping ends the loop only once the queue is empty.
        if (waiting_.empty())
            return; // stopping, with nothing left to write
        auto [path, edit] = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        // Unlocked, so post() never waits for a write, even from done_. writing_ stays true until
        // done_ returns, so calling waitUntilIdle from done_ would hang.
        lock.unlock();
        const TagWriteResult result = writeTags(path, edit);
        if (done_)
            done_(path, result);
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

} // namespace quavera::tags
