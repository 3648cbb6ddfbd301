#pragma once
// Cover art for the windows, looked up on a thread of its own so that scrolling and song
// changes never wait on a song file. Each viewer (a place that shows art) asks for one song at a
// time; its answer arrives on the thread that made the loader, at once when the art was shown
// lately, else once the cover cache has it.

#include "app/coverart/CoverCache.h"

#include <QImage>
#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace quavera::coverart {

class CoverArtLoader {
public:
    // image is null when the song has no art.
    using Answer =
        std::function<void(int viewer, const std::string& songPath, const QImage& image)>;

    CoverArtLoader(std::filesystem::path cacheDirectory, Answer answer,
                   CoverCache::CoverSource source = findCover);
    // Waits for the lookup in progress; answers not yet delivered are dropped.
    ~CoverArtLoader();
    CoverArtLoader(const CoverArtLoader&) = delete;
    CoverArtLoader& operator=(const CoverArtLoader&) = delete;

    // The viewer's earlier request, if still unanswered, is dropped: only the newest is answered.
    void request(int viewer, const std::string& songPath, int side);
    // The viewer no longer shows what it asked for (a cell scrolled out of view): its request
    // is dropped if still waiting, and a lookup already running is not answered.
    void forget(int viewer);

private:
    struct Job {
        std::uint64_t sequence = 0;
        std::string songPath;
        int side = 0;
    };
    using Key = std::pair<std::string, int>;

    void run();
    void deliver(int viewer, const Job& job, const QImage& image);
    void remember(const Key& key, const QImage& image);

    CoverCache cache_;
    Answer answer_;
    // Interface thread only.
    std::map<int, std::uint64_t> newest_;
    std::uint64_t sequence_ = 0;
    std::list<std::pair<Key, QImage>> recent_; // most recently shown first
    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<int, Job> waiting_;
    bool stopping_ = false;
    // Answers are queued to it; with it gone, undelivered ones are dropped.
    QObject receiver_;
    std::thread worker_;
};

} // namespace quavera::coverart
