#include "app/store/Schema.h"

#include <iterator>

namespace quavera::store {

namespace {

// Songs and playlists are known by their 64-bit persistent IDs, stored as SQLite integers.
// Value columns have no declared type: they keep a number or a text as it was given.
constexpr const char* version1 = R"sql(
CREATE TABLE schema_version(version INTEGER NOT NULL);
INSERT INTO schema_version(version) VALUES (0);
CREATE TABLE libraries(
  id INTEGER PRIMARY KEY,
  key TEXT NOT NULL UNIQUE);
CREATE TABLE song_values(
  library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
  song INTEGER NOT NULL,
  field TEXT NOT NULL,
  value,
  PRIMARY KEY(library_id, song, field)) WITHOUT ROWID;
CREATE TABLE hidden_songs(
  library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
  song INTEGER NOT NULL,
  PRIMARY KEY(library_id, song)) WITHOUT ROWID;
CREATE TABLE playlists(
  id INTEGER PRIMARY KEY,
  library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
  playlist INTEGER NOT NULL,
  from_file INTEGER NOT NULL,
  name TEXT,
  has_items INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0,
  UNIQUE(library_id, playlist));
CREATE TABLE playlist_items(
  playlist_id INTEGER NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  song INTEGER NOT NULL,
  PRIMARY KEY(playlist_id, position)) WITHOUT ROWID;
)sql";

// Songs added to the library by import, which the library file does not hold.
constexpr const char* version2 = R"sql(
CREATE TABLE imported_songs(
  library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
  song INTEGER NOT NULL,
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  artist TEXT NOT NULL,
  album TEXT NOT NULL,
  fpath TEXT NOT NULL,
  size,
  time,
  rating,
  play_count INTEGER NOT NULL DEFAULT 0,
  skip_count INTEGER NOT NULL DEFAULT 0,
  last_played INTEGER,
  date_added INTEGER,
  PRIMARY KEY(library_id, song)) WITHOUT ROWID;
)sql";

// What the last scan of the watched folders saw, so the next one reads only what changed.
constexpr const char* version3 = R"sql(
CREATE TABLE scanned_files(
  library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
  path TEXT NOT NULL,
  modified_ns INTEGER NOT NULL,
  size INTEGER NOT NULL,
  PRIMARY KEY(library_id, path)) WITHOUT ROWID;
CREATE TABLE scanned_folders(
  library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
  path TEXT NOT NULL,
  modified_ns INTEGER NOT NULL,
  PRIMARY KEY(library_id, path)) WITHOUT ROWID;
)sql";

// Files whose songs the user removed: a scan of a folder that holds one passes it by.
constexpr const char* version4 = R"sql(
CREATE TABLE removed_files(
  library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
  path TEXT NOT NULL,
  PRIMARY KEY(library_id, path)) WITHOUT ROWID;
)sql";

// Listens waiting for a scrobbling service, one row per service, written the moment a listen
// counts and deleted when that service accepted it. `refused` holds the server's message for a
// listen it will never take, kept aside and not sent again.
constexpr const char* version5 = R"sql(
CREATE TABLE listens(
  id INTEGER PRIMARY KEY,
  service TEXT NOT NULL,
  listened_at INTEGER NOT NULL,
  artist TEXT NOT NULL,
  title TEXT NOT NULL,
  album TEXT NOT NULL,
  duration_ms INTEGER NOT NULL,
  refused TEXT);
CREATE INDEX listens_waiting ON listens(service, refused, id);
)sql";

// Up Next and the history of what played (list 0 and 1), so both outlive the process.
constexpr const char* version6 = R"sql(
CREATE TABLE play_queue(
  library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
  list INTEGER NOT NULL,
  position INTEGER NOT NULL,
  song INTEGER NOT NULL,
  PRIMARY KEY(library_id, list, position)) WITHOUT ROWID;
)sql";

// Smart playlists' rules as the user made or edited them: the blobs, in hexadecimal.
constexpr const char* version7 = R"sql(
ALTER TABLE playlists ADD COLUMN smart_info TEXT;
ALTER TABLE playlists ADD COLUMN smart_criteria TEXT;
)sql";

constexpr const char* migrations[] = {version1, version2, version3, version4,
                                      version5, version6, version7};
static_assert(std::size(migrations) == currentSchemaVersion);

} // namespace

int schemaVersion(Database& db) {
    Statement tables(db, "SELECT count(*), sum(name = 'schema_version') FROM sqlite_master "
                         "WHERE type = 'table'");
    tables.step();
    if (tables.integer(0) == 0) {
        return 0;
    }
    if (tables.integer(1) != 1) {
        return -1;
    }
    Statement version(db, "SELECT version FROM schema_version");
    return version.step() ? static_cast<int>(version.integer(0)) : -1;
}

// All steps in one transaction: a process ended half-way leaves the store at the version it
// had (a new store empty), never between two versions.
void migrateTo(Database& db, int target) {
    Transaction t(db);
    for (int version = schemaVersion(db) + 1; version <= target; ++version) {
        db.exec(migrations[version - 1]);
        Statement(db, "UPDATE schema_version SET version = ?").bind(1, std::int64_t{version}).run();
    }
    t.commit();
}

} // namespace quavera::store
