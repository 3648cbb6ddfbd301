/*
 * Runs QSettings::sync() on a background thread, so that callers do not wait for the disk.
 * writeSoon() raises a request count; the thread syncs and records the count it covered, merging
 * requests that arrive meanwhile into one further sync.
 */
#include "platform/core/SettingsWriter.h"

namespace quavera {

SettingsWriter::SettingsWriter(const QString& fileName, QSettings::Format format)
    : thread_([this, fileName, format] { run(fileName, format); }) {}

SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SettingsWriter::writeSoon() {
    {
        std::lock_guard lock(mutex_);
        ++asked_;
    }
    changed_.notify_all();
}

void SettingsWriter::run(QString fileName, QSettings::Format format) {
    QSettings settings(fileName, format);
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || written_ < asked_; });
        // Quitting waits until nothing is pending, so the destructor's join covers the last write.
        if (written_ == asked_ && quit_)
            return;
        // Taken before unlocking: if asked_ goes from 3 to 4 during the sync, written_ becomes 3
        // and the loop syncs again.
        const std::uint64_t target = asked_;
        lock.unlock();
        settings.sync();
        lock.lock();
        written_ = target;
    }
}

} // namespace quavera
