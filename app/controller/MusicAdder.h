#pragma once
// Adds music to the library. Files and folders the user gives are read on a worker thread and
// join the library in batches a few times a second, so a window showing thousands of new songs
// stays responsive; files handed over from outside are read at once. A file the library holds
// is never added twice, and a file whose song the user removed comes back only when it is
// given by itself. The songs added are kept in the store.

#include "app/import/ImportJob.h"
#include "app/library/SongObj.h"

#include <QStringList>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quavera {

class Library;
class StoreSession;

class MusicAdder {
public:
    struct Handlers {
        // While a library is being read, songs joined now would be replaced by it: paths and
        // handed-over songs then wait for libraryArrived().
        std::function<bool()> libraryLoading;
        // A batch of songs read by add() just joined the library, at its end and its own
        // playlist's; madeLibraryPlaylist: the library had no playlist of its own, and one was
        // made.
        std::function<void(const SongList& songs, bool madeLibraryPlaylist)> joined;
        std::function<void(std::size_t done, std::size_t total)> progress;
        // After the last batch; also after a cancelled import.
        std::function<void(const importer::ImportResult& result)> finished;
    };

    // Without a session nothing is kept.
    MusicAdder(Library& library, StoreSession* session, Handlers handlers);
    // Cancels and waits for the import running.
    ~MusicAdder();
    MusicAdder(const MusicAdder&) = delete;
    MusicAdder& operator=(const MusicAdder&) = delete;

    // Files and folders, read on the worker thread; paths given while an import runs are added
    // after it.
    void add(std::vector<std::string> paths);
    // Stops the import running after the file being read, and drops the paths waiting.
    void cancel();
    bool isAdding() const { return job_ != nullptr; }

    // Files handed over from outside, read now: the library's records for the readable ones,
    // in their order (the one it holds for a file, else a new song, which may have made the
    // library a playlist of its own). Those that cannot be played are named in the log.
    SongList open(const QStringList& paths);
    // Joins what waited for the library being read, with handedOver (songs held for it
    // elsewhere); true when songs handed over joined it.
    bool libraryArrived(SongList handedOver = {});

private:
    struct Mailbox;

    void start(std::vector<std::string> paths);
    void deliver();
    importer::KnownFiles knownUnder(const std::vector<std::string>& paths) const;
    struct Joined {
        SongList records; // for each song, the library's record of its file
        SongList added;   // the songs whose files the library did not hold
    };
    // The songs whose files the library does not hold join it and the store.
    Joined join(const SongList& songs);

    Library& library_;
    StoreSession* session_;
    Handlers handlers_;
    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<importer::ImportJob> job_;
    std::vector<std::string> waiting_;
    SongList handedOverWhileLoading_;
    QTimer timer_;
};

} // namespace quavera
