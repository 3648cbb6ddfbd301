#pragma once
// Loads the library away from the interface thread. The file is read and its lists prepared on
// a worker thread; the result comes back to the thread that made the job, through its event
// loop, and only the result of the newest load is delivered: a load started while another
// is still running supersedes it, and the older result is dropped.

#include "app/library/Library.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace quavera {

class LibraryLoadJob {
public:
    using Delivery = std::function<void(PreparedLibrary)>;

    // deliver runs on the thread that makes the job, once per load that is not superseded.
    explicit LibraryLoadJob(Delivery deliver);
    // A load still running finishes on its own thread and is dropped.
    ~LibraryLoadJob();
    LibraryLoadJob(const LibraryLoadJob&) = delete;
    LibraryLoadJob& operator=(const LibraryLoadJob&) = delete;

    void start(LoadRequest request);
    // True from start() until the newest load has been delivered.
    bool isLoading() const { return loading_; }

    // Frees lists on a worker thread: a million songs take long enough to free that the
    // interface would stall.
    template <typename... Lists> static void freeAway(Lists&&... lists) {
        std::thread([... kept = std::move(lists)] {}).detach();
    }

private:
    struct Mailbox;

    void receive(std::uint64_t generation, PreparedLibrary prepared);

    Delivery deliver_;
    QObject receiver_;
    std::shared_ptr<Mailbox> mailbox_;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
};

} // namespace quavera
