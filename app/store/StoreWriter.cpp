/*
 * Passes writes from the posting threads to one worker through a queue guarded by mutex_. post
 * appends and wakes the worker; run takes the front write, sets busy_ and releases the lock while
 * the write and its callback run. The destructor sets stopping_, and run returns only once the
 * queue is empty.
 */
#include "app/store/StoreWriter.h"

namespace quavera::store {

StoreWriter::StoreWriter(LibraryStore& store) : store_(store), worker_([this] { run(); }) {}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void StoreWriter::post(Write write, Done done) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(write), std::move(done));
    }
    wake_.notify_one();
}

void StoreWriter::flush() {
    std::unique_lock lock(mutex_);
    // busy_ covers the write already taken off the queue but not yet finished.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::string StoreWriter::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

void StoreWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return; // stopping, with nothing left to write
        }
        auto [write, done] = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        std::string error;
        try {
            write(store_);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (done) {
            // Runs unlocked, so a callback may post again; one that calls flush would wait for
            // itself, as busy_ is still set.
            done(error);
        }
        lock.lock();
        busy_ = false;
        if (!error.empty()) {
            lastError_ = error;
        }
        if (queue_.empty()) {
            idle_.notify_all();
        }
    }
}

} // namespace quavera::store
