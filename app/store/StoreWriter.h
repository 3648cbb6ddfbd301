#pragma once
// Runs store writes on a worker thread, in the order they were posted, so the interface never
// waits for a commit. A write counts as done when its callback runs (after the commit).

#include "app/store/LibraryStore.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quavera::store {

class StoreWriter {
public:
    using Write = std::function<void(LibraryStore&)>;
    // Called on the worker thread: an empty error after the commit, else what went wrong.
    using Done = std::function<void(const std::string& error)>;

    explicit StoreWriter(LibraryStore& store);
    // Finishes every posted write first.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    void post(Write write, Done done = {});
    // Waits until every write posted so far has finished.
    void flush();
    // The last failure, if any (a full disk, a read-only file...).
    std::string lastError() const;

private:
    void run();

    LibraryStore& store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<Write, Done>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::string lastError_;
    std::thread worker_;
};

} // namespace quavera::store
