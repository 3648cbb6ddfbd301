/*
 * Merges one library's stored changes into another's, then deletes the source, in one transaction
 * under the store's mutex. Where both hold the same row, the target's is kept, except for song
 * values, where the source's wins.
 */
#include "app/store/LibraryStore.h"

namespace quavera::store {

void LibraryStore::moveLibrary(std::string_view fromKey, std::string_view toKey) {
    std::lock_guard lock(mutex_);
    std::int64_t source = 0;
    {
        Statement from(*db_, "SELECT id FROM libraries WHERE key = ?");
        // Equal keys have to stop here, since the source is deleted at the end. An unknown source
        // has nothing to move.
        if (fromKey == toKey || !from.bind(1, fromKey).step())
            return;
        source = from.integer(0);
    }
    Transaction t(*db_);
    const std::int64_t target = libraryId(toKey);
    std::int64_t offset = 0;
    {
        // Moved songs are placed after the target's own: if its highest position is 7, source
        // positions 1 and 2 become 8 and 9. A target without imports gives 0 and leaves the
        // positions as they were.
        Statement last(*db_, "SELECT coalesce(max(position), 0) FROM imported_songs "
                             "WHERE library_id = ?");
        last.bind(1, target).step();
        offset = last.integer(0);
    }
    Statement songs(*db_, "INSERT OR IGNORE INTO imported_songs(library_id, song, position, name, "
                          "artist, album, fpath, size, time, rating, play_count, skip_count, "
                          "last_played, date_added) SELECT ?1, song, position + ?2, name, artist, "
                          "album, fpath, size, time, rating, play_count, skip_count, last_played, "
                          "date_added FROM imported_songs WHERE library_id = ?3");
    songs.bind(1, target).bind(2, offset).bind(3, source).run();
    Statement values(*db_, "INSERT OR REPLACE INTO song_values(library_id, song, field, value) "
                           "SELECT ?1, song, field, value FROM song_values WHERE library_id = ?2");
    values.bind(1, target).bind(2, source).run();
    Statement hidden(*db_, "INSERT OR IGNORE INTO hidden_songs(library_id, song) "
                           "SELECT ?1, song FROM hidden_songs WHERE library_id = ?2");
    hidden.bind(1, target).bind(2, source).run();
    Statement removed(*db_, "INSERT OR IGNORE INTO removed_files(library_id, path) "
                            "SELECT ?1, path FROM removed_files WHERE library_id = ?2");
    removed.bind(1, target).bind(2, source).run();
    Statement queue(*db_, "INSERT OR IGNORE INTO play_queue(library_id, list, position, song) "
                          "SELECT ?1, list, position, song FROM play_queue WHERE library_id = ?2");
    queue.bind(1, target).bind(2, source).run();
    // Playlists made here move with their items; changes to the made library playlist do not.
    Statement playlists(*db_, "UPDATE OR IGNORE playlists SET library_id = ?1 "
                              "WHERE library_id = ?2 AND from_file = 0");
    // Changing library_id in place keeps the row's id, by which playlist_items refers to it, so
    // the items need no copying.
    playlists.bind(1, target).bind(2, source).run();
    // Has to follow the copies, which select by the source's id.
    Statement(*db_, "DELETE FROM libraries WHERE id = ?").bind(1, source).run();
    t.commit();
}

} // namespace quavera::store
