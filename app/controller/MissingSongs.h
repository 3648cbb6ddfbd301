#pragma once
// Which songs' files are missing, for every song of the library and not only the rows seen: the
// files are looked at on a worker thread after each load, when songs join and when disks come
// and go, and the answers kept in the songs. Find Missing Songs looks for the missing ones under
// other folders, on a worker thread too. Holds no widgets; the answers arrive on the thread that
// made it.

#include "app/controller/MainThreadPost.h"
#include "app/library/MusicFolder.h"
#include "app/library/SongObj.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quavera {

class MissingSongs {
public:
    // How many of some songs are missing, and whether every one of them has been looked at.
    struct Tally {
        std::size_t missing = 0;
        bool complete = true;
    };
    // What Find Missing Songs found.
    struct Search {
        SongList songs;
        std::size_t missing = 0;
        std::optional<FolderMappingProposal> proposal;
    };

    // changed runs after answers have been kept in the songs.
    explicit MissingSongs(std::function<void()> changed) : changed_(std::move(changed)) {}
    MissingSongs(const MissingSongs&) = delete;
    MissingSongs& operator=(const MissingSongs&) = delete;

    // Looks at the file of every song again. One check runs at a time; a check asked for while
    // one runs follows it, and only the newest such ask is kept.
    void check(SongList songs);
    // Looks at the songs nobody has looked at yet, unless a check is running or waiting.
    void checkUnseen(const SongList& songs);
    bool isChecking() const { return running_; }

    // Looks at no file.
    static Tally tally(const SongList& songs);

    // Looks at every song's file, then for the missing ones under searchFolders; done gets
    // what was found, after the answers have been kept in the songs.
    void find(SongList songs, std::vector<std::string> searchFolders,
              std::function<void(const Search&)> done);

private:
    void startCheck(SongList songs);
    void keep(const SongList& songs, const std::vector<bool>& missing);

    std::function<void()> changed_;
    bool running_ = false;
    std::optional<SongList> waiting_;
    // Closed first when the owner ends, so that no answer arrives after it.
    MainThreadPost post_;
};

} // namespace quavera
