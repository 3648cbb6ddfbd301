/*
 * Reads and writes the user's changes in SQLite, kept per library under a key. readChanges()
 * gathers them into one StoredChanges for a load, while methods such as setSongValue() record one
 * change at a time. They share one connection, so they lock mutex_ first, apart from libraryId()
 * and filePlaylistRow(), whose callers already hold it. Writers wrap their statements in a
 * Transaction that ends with commit(). inOneTransaction() calls back into these same methods while
 * holding both, so the mutex has to allow re-entry and Transaction has to allow nesting.
 */
#include "app/store/LibraryStore.h"

#include <sqlite3.h>

namespace quavera::store {

namespace {

// Two digits per byte, high half first: the byte 171 becomes "ab".
std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// What hexOf wrote; the store is ours, so a stray character is read as 0.
std::vector<std::uint8_t> bytesOfHex(std::string_view text) {
    const auto nibble = [](char c) {
        return c >= 'a' ? c - 'a' + 10 : (c >= '0' && c <= '9' ? c - '0' : 0);
    };
    // Halving drops an odd last digit. Each pair is joined by shifting the first digit up: "ab"
    // gives 10 << 4 | 11, which is 171.
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
    }
    return bytes;
}

// Persistent IDs are 64-bit patterns; SQLite integers are signed 64-bit.
std::int64_t sqlId(std::uint64_t id) {
    // IDs with the top bit set are stored as negative numbers, the highest one as -1; idOf() casts
    // back to the same bits, so no ID is lost.
    return static_cast<std::int64_t>(id);
}

std::uint64_t idOf(std::int64_t value) {
    return static_cast<std::uint64_t>(value);
}

void bindValue(Statement& s, int index, const StoredValue& value) {
    // The variant's own type picks the bind overload, so the value is handed to SQLite as the kind
    // it is and valueAt() can go by the stored type.
    std::visit([&](const auto& v) { s.bind(index, v); }, value);
}

StoredValue valueAt(const Statement& s, int column) {
    switch (s.type(column)) {
    case SQLITE_INTEGER:
        return s.integer(column);
    case SQLITE_FLOAT:
        return s.real(column);
    default:
        return s.text(column);
    }
}

Number numberAt(const Statement& s, int column) {
    return s.type(column) == SQLITE_FLOAT ? Number(s.real(column)) : Number(s.integer(column));
}

void bindNumber(Statement& s, int index, const Number& n) {
    if (n.isReal()) {
        s.bind(index, n.real());
    } else {
        s.bind(index, n.integer());
    }
}

} // namespace

LibraryStore::LibraryStore(std::unique_ptr<Database> db, std::string path)
    : db_(std::move(db)), path_(std::move(path)) {}

// The insert makes the row on first use and does nothing when the key exists, so the select after
// it finds a row either way. Reading the id by select is needed because a skipped insert leaves no
// new row id to ask for.
std::int64_t LibraryStore::libraryId(std::string_view libraryKey) {
    const std::string key(libraryKey);
    Statement insert(*db_, "INSERT INTO libraries(key) VALUES (?) ON CONFLICT(key) DO NOTHING");
    insert.bind(1, key).run();
    Statement select(*db_, "SELECT id FROM libraries WHERE key = ?");
    select.bind(1, key).step();
    return select.integer(0);
}

StoredChanges LibraryStore::readChanges(std::string_view libraryKey) {
    std::lock_guard lock(mutex_);
    StoredChanges changes;
    Statement library(*db_, "SELECT id FROM libraries WHERE key = ?");
    // A key without a row gives empty changes, and reading does not create it.
    if (!library.bind(1, libraryKey).step()) {
        return changes;
    }
    const std::int64_t lib = library.integer(0);

    Statement values(*db_, "SELECT song, field, value FROM song_values WHERE library_id = ?");
    values.bind(1, lib);
    while (values.step()) {
        // Rows arrive in no set order, which does not matter because there is at most one per song
        // and field.
        changes.songValues[idOf(values.integer(0))].push_back(
            SongValue{values.text(1), valueAt(values, 2)});
    }
    Statement hidden(*db_, "SELECT song FROM hidden_songs WHERE library_id = ?");
    hidden.bind(1, lib);
    while (hidden.step()) {
        changes.hidden.insert(idOf(hidden.integer(0)));
    }
    // Position order matters: applyChanges() hands out Track IDs in the order it finds the
    // imports.
    Statement imported(*db_, "SELECT song, name, artist, album, fpath, size, time, rating, "
                             "play_count, skip_count, last_played, date_added FROM imported_songs "
                             "WHERE library_id = ? ORDER BY position");
    imported.bind(1, lib);
    while (imported.step()) {
        SongProperties& p = changes.imported.emplace_back();
        p.history.persistentID = idOf(imported.integer(0));
        p.name = imported.text(1);
        p.artist = imported.text(2);
        p.album = imported.text(3);
        p.fpath = imported.text(4);
        p.size = numberAt(imported, 5);
        p.time = numberAt(imported, 6);
        p.rating = numberAt(imported, 7);
        p.history.playCount = imported.integer(8);
        p.history.skipCount = imported.integer(9);
        p.history.lastPlayed = imported.optionalInteger(10);
        p.history.dateAdded = imported.optionalInteger(11);
    }

    // Items refer to a playlist by its row id, so this maps row ids to places in
    // changes.playlists. Indexes are used because pointers would dangle as the vector grows.
    std::unordered_map<std::int64_t, std::size_t> rows;
    Statement playlists(*db_, "SELECT id, playlist, from_file, name, has_items, deleted, "
                              "smart_info, smart_criteria "
                              "FROM playlists WHERE library_id = ? ORDER BY id");
    playlists.bind(1, lib);
    while (playlists.step()) {
        StoredPlaylist& p = changes.playlists.emplace_back();
        p.id = idOf(playlists.integer(1));
        p.fromFile = playlists.integer(2) != 0;
        if (!playlists.isNull(3)) {
            p.name = playlists.text(3);
        }
        // has_items tells a list the user emptied from one never edited: the first comes back as
        // an empty list and clears the file's entries, the second stays unset and leaves them.
        if (playlists.integer(4)) {
            p.songs.emplace();
        }
        p.deleted = playlists.integer(5) != 0;
        if (!playlists.isNull(6) && !playlists.isNull(7)) {
            p.smartRules.emplace(bytesOfHex(playlists.text(6)), bytesOfHex(playlists.text(7)));
        }
        rows.emplace(playlists.integer(0), changes.playlists.size() - 1);
    }
    Statement items(*db_, "SELECT i.playlist_id, i.song FROM playlist_items i "
                          "JOIN playlists p ON p.id = i.playlist_id WHERE p.library_id = ? "
                          "ORDER BY i.playlist_id, i.position");
    items.bind(1, lib);
    while (items.step()) {
        // The join limits items to this library's playlists, which were all read above, so at()
        // finds each row.
        auto& songs = changes.playlists[rows.at(items.integer(0))].songs;
        if (songs) {
            songs->push_back(idOf(items.integer(1)));
        }
    }
    return changes;
}

void LibraryStore::setSongValue(std::string_view libraryKey, std::uint64_t song,
                                std::string_view field, const StoredValue& value) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    Statement s(*db_, "INSERT INTO song_values(library_id, song, field, value) VALUES (?,?,?,?) "
                      "ON CONFLICT(library_id, song, field) DO UPDATE SET value = excluded.value");
    s.bind(1, libraryId(libraryKey)).bind(2, sqlId(song)).bind(3, field);
    bindValue(s, 4, value);
    s.run();
    t.commit();
}

void LibraryStore::hideSong(std::string_view libraryKey, std::uint64_t song) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    // Hiding twice is harmless. An imported song keeps its row in imported_songs and is left out
    // when the changes are applied.
    Statement s(*db_, "INSERT INTO hidden_songs(library_id, song) VALUES (?,?) "
                      "ON CONFLICT DO NOTHING");
    s.bind(1, libraryId(libraryKey)).bind(2, sqlId(song)).run();
    t.commit();
}

bool LibraryStore::isImportedSong(std::string_view libraryKey, std::uint64_t song) {
    std::lock_guard lock(mutex_);
    Statement s(*db_, "SELECT 1 FROM imported_songs WHERE library_id = ? AND song = ?");
    s.bind(1, libraryId(libraryKey)).bind(2, sqlId(song));
    return s.step();
}

void LibraryStore::addImportedSong(std::string_view libraryKey, const SongProperties& song) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    const std::int64_t lib = libraryId(libraryKey);
    // ?1 is used twice, for the library and inside the subquery that places the song one after the
    // highest position; the first import of a library gets 1.
    Statement s(*db_, "INSERT INTO imported_songs(library_id, song, position, name, artist, album, "
                      "fpath, size, time, rating, play_count, skip_count, last_played, date_added) "
                      "VALUES (?1, ?2, (SELECT coalesce(max(position), 0) + 1 FROM imported_songs "
                      "WHERE library_id = ?1), ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    s.bind(1, lib).bind(2, sqlId(song.history.persistentID));
    s.bind(3, song.name).bind(4, song.artist).bind(5, song.album).bind(6, song.fpath);
    bindNumber(s, 7, song.size);
    bindNumber(s, 8, song.time);
    bindNumber(s, 9, song.rating);
    s.bind(10, song.history.playCount).bind(11, song.history.skipCount);
    // An unbound parameter is NULL in SQLite, so a missing date is stored as NULL instead of 0.
    if (song.history.lastPlayed) {
        s.bind(12, *song.history.lastPlayed);
    }
    if (song.history.dateAdded) {
        s.bind(13, *song.history.dateAdded);
    }
    s.run();
    // The columns the file filled (genre, track number ...) and its other keys (grouping,
    // BPM), kept as the user's edits of a library file's song are.
    Statement value(*db_, "INSERT OR REPLACE INTO song_values(library_id, song, field, value) "
                          "VALUES (?, ?, ?, ?)");
    // Gathers the keys of the other values, then the column keys that have a column field; values
    // that storedValueOf() has no stored form for are passed over below.
    std::vector<std::string> keys;
    song.otherValues().appendKeys(keys);
    for (const std::string_view key : SongProperties::columnKeys()) {
        if (SongProperties::columnField(key))
            keys.emplace_back(key);
    }
    for (const std::string& key : keys) {
        if (const auto stored = storedValueOf(song.value(key))) {
            value.bind(1, lib).bind(2, sqlId(song.history.persistentID)).bind(3, key);
            bindValue(value, 4, *stored);
            value.run();
        }
    }
    // Added again by the user: a removal is undone by adding the file, never by a scan.
    Statement(*db_, "DELETE FROM removed_files WHERE library_id = ? AND path = ?")
        .bind(1, lib)
        .bind(2, song.fpath)
        .run();
    t.commit();
}

void LibraryStore::addPlaylist(std::string_view libraryKey, std::uint64_t playlist,
                               std::string_view name) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    // has_items starts at 1, so a new playlist reads back as an empty list until its items are
    // set.
    Statement s(*db_, "INSERT INTO playlists(library_id, playlist, from_file, name, has_items) "
                      "VALUES (?,?,0,?,1)");
    s.bind(1, libraryId(libraryKey)).bind(2, sqlId(playlist)).bind(3, name).run();
    t.commit();
}

// Gives the row of a playlist whichever side it came from. For one made here the insert meets the
// existing row and leaves from_file at 0, so callers need not know the difference.
std::int64_t LibraryStore::filePlaylistRow(std::int64_t library, std::uint64_t playlist) {
    // A playlist not made here comes from the file: its first change makes its row.
    Statement insert(*db_, "INSERT INTO playlists(library_id, playlist, from_file) VALUES (?,?,1) "
                           "ON CONFLICT(library_id, playlist) DO NOTHING");
    insert.bind(1, library).bind(2, sqlId(playlist)).run();
    Statement select(*db_, "SELECT id FROM playlists WHERE library_id = ? AND playlist = ?");
    select.bind(1, library).bind(2, sqlId(playlist)).step();
    return select.integer(0);
}

void LibraryStore::renamePlaylist(std::string_view libraryKey, std::uint64_t playlist,
                                  std::string_view name) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    // Only the name is touched: has_items keeps its value, so a renamed file playlist goes on
    // following the file's entries.
    const std::int64_t row = filePlaylistRow(libraryId(libraryKey), playlist);
    Statement(*db_, "UPDATE playlists SET name = ? WHERE id = ?").bind(1, name).bind(2, row).run();
    t.commit();
}

void LibraryStore::setPlaylistRules(std::string_view libraryKey, std::uint64_t playlist,
                                    const std::vector<std::uint8_t>& smartInfo,
                                    const std::vector<std::uint8_t>& smartCriteria) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    const std::int64_t row = filePlaylistRow(libraryId(libraryKey), playlist);
    Statement(*db_, "UPDATE playlists SET smart_info = ?, smart_criteria = ? WHERE id = ?")
        .bind(1, hexOf(smartInfo))
        .bind(2, hexOf(smartCriteria))
        .bind(3, row)
        .run();
    t.commit();
}

void LibraryStore::setPlaylistItems(std::string_view libraryKey, std::uint64_t playlist,
                                    const std::vector<std::uint64_t>& songs) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    const std::int64_t row = filePlaylistRow(libraryId(libraryKey), playlist);
    // Set even when songs is empty, which records that the user cleared the list.
    Statement(*db_, "UPDATE playlists SET has_items = 1 WHERE id = ?").bind(1, row).run();
    Statement(*db_, "DELETE FROM playlist_items WHERE playlist_id = ?").bind(1, row).run();
    Statement insert(*db_, "INSERT INTO playlist_items(playlist_id, position, song) "
                           "VALUES (?,?,?)");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        // Positions count from 0 in the order given, which readChanges() sorts by.
        insert.bind(1, row).bind(2, static_cast<std::int64_t>(i)).bind(3, sqlId(songs[i]));
        insert.run();
    }
    t.commit();
}

void LibraryStore::deletePlaylist(std::string_view libraryKey, std::uint64_t playlist) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    const std::int64_t lib = libraryId(libraryKey);
    // A playlist made here goes with its items; one from the file is remembered as deleted.
    Statement made(*db_, "DELETE FROM playlists WHERE library_id = ? AND playlist = ? "
                         "AND from_file = 0");
    made.bind(1, lib).bind(2, sqlId(playlist)).run();
    // sqlite3_changes() reports on the latest insert, update or delete, so no other write may come
    // between; libraryId(), which can insert, therefore runs beforehand. A count of 0 means no
    // playlist made here matched.
    if (sqlite3_changes(db_->handle()) == 0) {
        const std::int64_t row = filePlaylistRow(lib, playlist);
        Statement(*db_, "UPDATE playlists SET deleted = 1 WHERE id = ?").bind(1, row).run();
        // A deleted file playlist needs only its mark, since applyToPlaylists() skips it before
        // looking at its items.
        Statement(*db_, "DELETE FROM playlist_items WHERE playlist_id = ?").bind(1, row).run();
    }
    t.commit();
}

void LibraryStore::inOneTransaction(const std::function<void(LibraryStore&)>& writes) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    // The lock is held for the whole callback, so other threads' reads and writes wait until it
    // ends. An exception thrown in it skips the commit.
    writes(*this);
    t.commit();
}

std::string LibraryStore::integrityCheck() {
    std::lock_guard lock(mutex_);
    return db_->integrityCheck();
}

} // namespace quavera::store
