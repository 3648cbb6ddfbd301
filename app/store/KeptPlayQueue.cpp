/*
 * Carries Up Next and the play history between song lists and the play_queue table by way of
 * persistent IDs. keptPlayQueueOf() reduces songs to IDs and keepPlayQueue() replaces the stored
 * rows with them; readPlayQueue() and restorePlayQueue() go the other way. Order and repeats
 * survive the round trip.
 */
#include "app/store/LibraryStore.h"

#include <unordered_map>

namespace quavera::store {

namespace {

// Stored in the list column; changing either number would misread the rows already written.
constexpr std::int64_t upNextList = 0;
constexpr std::int64_t historyList = 1;

std::vector<std::uint64_t> idsOf(const SongList& songs) {
    std::vector<std::uint64_t> ids;
    ids.reserve(songs.size());
    for (const SongRef& song : songs) {
        if (song && song->properties().history.persistentID != 0)
            ids.push_back(song->properties().history.persistentID);
    }
    return ids;
}

} // namespace

KeptPlayQueue keptPlayQueueOf(const SongList& upNext, const SongList& history) {
    return {idsOf(upNext), idsOf(history)};
}

RestoredPlayQueue restorePlayQueue(const KeptPlayQueue& kept, const SongList& library) {
    std::unordered_map<std::uint64_t, SongRef> byId;
    for (const SongRef& song : library) {
        // emplace keeps the first song when several share an ID; 0 stands for no ID and is left
        // out.
        if (song->properties().history.persistentID != 0)
            byId.emplace(song->properties().history.persistentID, song);
    }
    const auto songsOf = [&byId](const std::vector<std::uint64_t>& ids) {
        SongList songs;
        for (const std::uint64_t id : ids) {
            if (const auto found = byId.find(id); found != byId.end())
                songs.push_back(found->second);
        }
        return songs;
    };
    return {songsOf(kept.upNext), songsOf(kept.history)};
}

KeptPlayQueue LibraryStore::readPlayQueue(std::string_view libraryKey) {
    std::lock_guard lock(mutex_);
    KeptPlayQueue queue;
    Statement library(*db_, "SELECT id FROM libraries WHERE key = ?");
    // An unknown key gives an empty queue; unlike libraryId(), this lookup does not create the
    // library's row.
    if (!library.bind(1, libraryKey).step())
        return queue;
    Statement rows(*db_, "SELECT list, song FROM play_queue WHERE library_id = ? "
                         "ORDER BY list, position");
    rows.bind(1, library.integer(0));
    while (rows.step()) {
        auto& list = rows.integer(0) == upNextList ? queue.upNext : queue.history;
        list.push_back(static_cast<std::uint64_t>(rows.integer(1)));
    }
    return queue;
}

void LibraryStore::keepPlayQueue(std::string_view libraryKey, const KeptPlayQueue& queue) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    const std::int64_t lib = libraryId(libraryKey);
    // Old rows go first, so a shorter queue leaves no tail behind; one transaction covers the
    // delete and the inserts.
    Statement(*db_, "DELETE FROM play_queue WHERE library_id = ?").bind(1, lib).run();
    Statement insert(*db_, "INSERT INTO play_queue(library_id, list, position, song) "
                           "VALUES (?,?,?,?)");
    for (const auto& [list, songs] :
         {std::pair{upNextList, &queue.upNext}, std::pair{historyList, &queue.history}}) {
        // Positions start again at 0 for each list, which is why reading sorts by list and then
        // position.
        for (std::size_t i = 0; i < songs->size(); ++i) {
            insert.bind(1, lib).bind(2, list).bind(3, static_cast<std::int64_t>(i));
            insert.bind(4, static_cast<std::int64_t>((*songs)[i])).run();
        }
    }
    t.commit();
}

} // namespace quavera::store
