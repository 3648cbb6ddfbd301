#include "app/library/LibraryLoadJob.h"

#include <mutex>
#include <utility>

namespace quavera {

// Shared with the workers, which may outlive the job: the job's end closes it, and a worker
// that finishes after that posts nothing.
struct LibraryLoadJob::Mailbox {
    std::mutex mutex;
    LibraryLoadJob* job = nullptr;
    std::uint64_t newest = 0;
};

LibraryLoadJob::LibraryLoadJob(Delivery deliver)
    : deliver_(std::move(deliver)), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->job = this;
}

LibraryLoadJob::~LibraryLoadJob() {
    // Events already posted to receiver_ are discarded with it.
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->job = nullptr;
}

void LibraryLoadJob::start(LoadRequest request) {
    const std::uint64_t generation = ++generation_;
    loading_ = true;
    {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->newest = generation;
    }
    std::thread([mailbox = mailbox_, generation, request = std::move(request)] {
        auto prepared = std::make_shared<PreparedLibrary>(prepareLibrary(request));
        std::lock_guard lock(mailbox->mutex);
        if (!mailbox->job || mailbox->newest != generation)
            return;
        LibraryLoadJob* job = mailbox->job;
        QMetaObject::invokeMethod(
            &job->receiver_,
            [job, generation, prepared] { job->receive(generation, std::move(*prepared)); },
            Qt::QueuedConnection);
    }).detach();
}

void LibraryLoadJob::receive(std::uint64_t generation, PreparedLibrary prepared) {
    // A load started after this one was posted supersedes it.
    if (generation != generation_)
        return;
    loading_ = false;
    deliver_(std::move(prepared));
}

} // namespace quavera
