// Test helper: lines songs up in Up Next and plays some through a store at STORE, prints
// "kept" once every change is committed, and waits to be killed.
//   play_queue_kill_child STORE

#include "app/playback/PlayQueue.h"
#include "app/store/ChangeRecorder.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: play_queue_kill_child STORE\n", stderr);
        return 2;
    }
    quavera::store::OpenOutcome opened = quavera::store::LibraryStore::open(argv[1]);
    if (!opened.store) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return 1;
    }
    quavera::store::StoreWriter writer(*opened.store);
    quavera::store::ChangeRecorder recorder(writer, "pid:QUEUE");
    quavera::SongList songs;
    for (std::uint64_t id = 1001; id <= 1006; ++id) {
        songs.push_back(std::make_shared<quavera::SongObj>());
        songs.back()->properties().history.persistentID = id;
    }
    quavera::PlayQueue queue;
    queue.setChangeListener(
        [&] { recorder.playQueueChanged(queue.upNext(), queue.historySongs()); });
    queue.remember(songs[0], 0);
    queue.remember(songs[1], 1);
    queue.playLater({songs[2], songs[3], songs[4]});
    queue.playNext({songs[5]});
    queue.remove({2});
    writer.flush();
    if (!writer.lastError().empty())
        return 1;
    (void)!::write(STDOUT_FILENO, "kept\n", 5);
    for (;;)
        ::pause();
}
