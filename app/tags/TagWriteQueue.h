#pragma once
// Tag edits written one after another on a thread of their own, so that no caller waits for a
// file to be copied and replaced.

#include "app/tags/TagEdit.h"
#include "app/tags/TagWriteResult.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quavera::tags {

class TagWriteQueue {
public:
    // Told of each write once done, on the queue's thread.
    using Done = std::function<void(const std::string& path, const TagWriteResult& result)>;
    explicit TagWriteQueue(Done done = {});
    // Finishes every write posted.
    ~TagWriteQueue();
    TagWriteQueue(const TagWriteQueue&) = delete;
    TagWriteQueue& operator=(const TagWriteQueue&) = delete;

    void post(std::string path, TagEdit edit);
    // Returns once every write posted so far is done.
    void waitUntilIdle();

private:
    void run();

    Done done_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::string, TagEdit>> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace quavera::tags
