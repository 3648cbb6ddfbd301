#include "app/controller/MusicAdder.h"

#include <mutex>
#include <optional>
#include <utility>

namespace quavera {

namespace {
constexpr int kDeliveryIntervalMs = 200;
}

// What the worker thread has read and not yet handed over.
struct MusicAdder::Mailbox {
    std::mutex mutex;
    std::vector<importer::SongDescription> songs;
    std::size_t done = 0;
    std::size_t total = 0;
    std::optional<importer::ImportResult> result;
};

MusicAdder::MusicAdder(Handlers handlers) : handlers_(std::move(handlers)) {
    timer_.setInterval(kDeliveryIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { deliver(); });
}

MusicAdder::~MusicAdder() {
    job_.reset();
}

void MusicAdder::add(std::vector<std::string> paths) {
    if (isAdding()) {
        waiting_.insert(waiting_.end(), paths.begin(), paths.end());
        return;
    }
    start(std::move(paths));
}

void MusicAdder::cancel() {
    waiting_.clear();
    if (job_)
        job_->cancel();
}

void MusicAdder::start(std::vector<std::string> paths) {
    auto mailbox = std::make_shared<Mailbox>();
    mailbox_ = mailbox;
    importer::ImportCallbacks callbacks;
    callbacks.songRead = [mailbox](const importer::SongDescription& song) {
        std::lock_guard lock(mailbox->mutex);
        mailbox->songs.push_back(song);
    };
    callbacks.progress = [mailbox](std::size_t done, std::size_t total) {
        std::lock_guard lock(mailbox->mutex);
        mailbox->done = done;
        mailbox->total = total;
    };
    importer::KnownFiles known = handlers_.known ? handlers_.known(paths) : importer::KnownFiles{};
    job_ = std::make_unique<importer::ImportJob>(std::move(paths), std::move(known),
                                                 std::move(callbacks),
                                                 [mailbox](importer::ImportResult result) {
                                                     std::lock_guard lock(mailbox->mutex);
                                                     mailbox->result = std::move(result);
                                                 });
    timer_.start();
}

void MusicAdder::deliver() {
    std::vector<importer::SongDescription> songs;
    std::size_t done = 0;
    std::size_t total = 0;
    std::optional<importer::ImportResult> result;
    {
        std::lock_guard lock(mailbox_->mutex);
        songs.swap(mailbox_->songs);
        done = mailbox_->done;
        total = mailbox_->total;
        result.swap(mailbox_->result);
    }
    if (!songs.empty() && handlers_.songsRead)
        handlers_.songsRead(std::move(songs));
    if (!result) {
        if (handlers_.progress)
            handlers_.progress(done, total);
        return;
    }
    timer_.stop();
    job_.reset();
    if (handlers_.finished)
        handlers_.finished(*result);
    if (!waiting_.empty() && !isAdding())
        start(std::exchange(waiting_, {}));
}

} // namespace quavera
