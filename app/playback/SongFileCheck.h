#pragma once
// Whether songs' files are there, as the player asks: the one song the user chose is looked at
// at once; the first song that can follow, among many, is looked for off the interface thread,
// so a list of songs whose files are elsewhere never holds the windows up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quavera {

class SongFileCheck {
public:
    virtual ~SongFileCheck() = default;
    // One file, looked at now.
    virtual bool isMissing(const std::string& path) = 0;
    // Looks at the files in their order, at most once each, and stops at the first that is
    // there; `found` gets its index, or -1 when none is, on the interface thread. A newer search
    // or cancel() replaces one still running, whose answer never comes.
    virtual void findFirstPresent(std::vector<std::string> paths,
                                  std::function<void(int)> found) = 0;
    virtual void cancel() = 0;
};

// The files on disk, looked for by a thread of each search's own.
class DiskSongFileCheck final : public SongFileCheck {
public:
    // Hands work to the interface thread; from any thread, dropping what comes after its end.
    using Poster = std::function<void(std::function<void()>)>;
    explicit DiskSongFileCheck(Poster post) : post_(std::move(post)) {}
    ~DiskSongFileCheck() override { cancel(); }
    DiskSongFileCheck(const DiskSongFileCheck&) = delete;
    DiskSongFileCheck& operator=(const DiskSongFileCheck&) = delete;

    bool isMissing(const std::string& path) override;
    void findFirstPresent(std::vector<std::string> paths, std::function<void(int)> found) override;
    void cancel() override;

private:
    struct Search;

    Poster post_;
    std::shared_ptr<Search> running_;
};

} // namespace quavera
