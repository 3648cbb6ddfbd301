#pragma once

#include <QSettings>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quavera {

// Writes one settings file to the disk on a thread of its own. QSettings objects of one file
// share what is pending, so this thread's sync writes what the interface thread's object set.
class SettingsWriter {
public:
    SettingsWriter(const QString& fileName, QSettings::Format format);
    // Writes what is still pending before it returns.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    void writeSoon();

private:
    void run(QString fileName, QSettings::Format format);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t asked_ = 0;
    std::uint64_t written_ = 0;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace quavera
