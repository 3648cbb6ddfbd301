/*
 * Passes song paths to one worker thread through a single waiting slot and posts each result back
 * to the receiver's thread, where an outdated one is dropped by its sequence number.
 */
#include "app/lyrics/LyricsLoader.h"

#include "app/lyrics/SongLyrics.h"

#include <QMetaObject>

namespace quavera::lyrics {

LyricsLoader::LyricsLoader(Answer answer, Reader reader)
    : answer_(std::move(answer)), reader_(std::move(reader)), worker_([this] { run(); }) {}

LyricsLoader::~LyricsLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

Lyrics LyricsLoader::readSongLyricsOf(const std::string& songPath) {
    return readSongLyrics(songPath);
}

void LyricsLoader::request(const std::string& songPath) {
    {
        std::lock_guard lock(mutex_);
        // Replaces a job not yet taken; the new number also outdates one being read.
        waiting_ = Job{++newest_, songPath};
    }
    wake_.notify_one();
}

void LyricsLoader::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_; });
        if (stopping_)
            return;
        const Job job = *waiting_;
        waiting_.reset();
        // Unlocked while reading, so request() never waits for the disk.
        lock.unlock();
        const Lyrics lyrics = reader_(job.songPath);
        QMetaObject::invokeMethod(
            &receiver_,
            [this, job, lyrics] {
                // With job 1 still being read when request 2 arrives, 1 != 2 and its lyrics are
                // discarded.
                if (job.sequence == newest_)
                    answer_(job.songPath, lyrics);
            },
            Qt::QueuedConnection);
        lock.lock();
    }
}

} // namespace quavera::lyrics
