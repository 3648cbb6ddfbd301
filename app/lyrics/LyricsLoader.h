#pragma once
// Lyrics read on a thread of their own, so that a song change never waits on a song file or a
// slow disk. Only the newest request is answered; the answer arrives on the thread that made the
// loader.

#include "app/lyrics/Lyrics.h"

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace quavera::lyrics {

class LyricsLoader {
public:
    using Answer = std::function<void(const std::string& songPath, const Lyrics& lyrics)>;
    using Reader = std::function<Lyrics(const std::string& songPath)>;

    explicit LyricsLoader(Answer answer, Reader reader = readSongLyricsOf);
    // Waits for the reading in progress; answers not yet delivered are dropped.
    ~LyricsLoader();
    LyricsLoader(const LyricsLoader&) = delete;
    LyricsLoader& operator=(const LyricsLoader&) = delete;

    // An earlier request still unanswered is dropped.
    void request(const std::string& songPath);

private:
    struct Job {
        uint64_t sequence = 0;
        std::string songPath;
    };

    static Lyrics readSongLyricsOf(const std::string& songPath);
    void run();

    Answer answer_;
    Reader reader_;
    uint64_t newest_ = 0; // interface thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> waiting_;
    bool stopping_ = false;
    // Answers are queued to it; with it gone, undelivered ones are dropped.
    QObject receiver_;
    std::thread worker_;
};

} // namespace quavera::lyrics
