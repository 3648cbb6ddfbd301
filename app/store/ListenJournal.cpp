/*
 * Keeps listens in the `listens` table as one queue per scrobbling service. A new row has a NULL
 * `refused` and counts as waiting; from there it is either deleted by id or given a message in
 * `refused`, which takes it out of the waiting list but leaves it in the table. The ids that the
 * two reading methods return are the ones that removal and setting aside work on.
 */
#include "app/store/LibraryStore.h"

namespace quavera::store {

namespace {

std::vector<QueuedListen> readListens(Statement& rows) {
    std::vector<QueuedListen> listens;
    while (rows.step()) {
        QueuedListen listen;
        listen.id = rows.integer(0);
        listen.listenedAt = rows.integer(1);
        listen.artist = rows.text(2);
        listen.title = rows.text(3);
        listen.album = rows.text(4);
        listen.durationMs = rows.integer(5);
        // NULL becomes an empty string here, so the queries tell waiting from refused by the
        // column, not by this field.
        listen.refused = rows.isNull(6) ? std::string() : rows.text(6);
        listens.push_back(std::move(listen));
    }
    return listens;
}

// readListens reads these columns by position, so the order here and the indexes there must change
// together.
constexpr const char* listenColumns =
    "SELECT id, listened_at, artist, title, album, duration_ms, refused FROM listens ";

} // namespace

// Two services give two rows with ids of their own, so one can be removed while the other still
// waits. The `id` and `refused` of `listen` are not stored.
void LibraryStore::queueListen(const std::vector<std::string>& services,
                               const QueuedListen& listen) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    Statement insert(*db_, "INSERT INTO listens(service, listened_at, artist, title, album, "
                           "duration_ms) VALUES (?, ?, ?, ?, ?, ?)");
    for (const std::string& service : services) {
        insert.bind(1, service).bind(2, listen.listenedAt).bind(3, listen.artist);
        insert.bind(4, listen.title).bind(5, listen.album).bind(6, listen.durationMs).run();
    }
    t.commit();
}

// A limit of 0 gives nothing; SQLite takes a negative one as no limit.
std::vector<QueuedListen> LibraryStore::waitingListens(std::string_view service, int limit) {
    std::lock_guard lock(mutex_);
    Statement rows(*db_, std::string(listenColumns) +
                             "WHERE service = ? AND refused IS NULL ORDER BY id LIMIT ?");
    rows.bind(1, service).bind(2, std::int64_t{limit});
    return readListens(rows);
}

// An id that has no row deletes nothing and does not stop the others.
void LibraryStore::removeListens(const std::vector<std::int64_t>& ids) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    Statement remove(*db_, "DELETE FROM listens WHERE id = ?");
    for (std::int64_t id : ids) {
        remove.bind(1, id).run();
    }
    t.commit();
}

void LibraryStore::keepListensAside(const std::vector<std::int64_t>& ids,
                                    std::string_view message) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    Statement refuse(*db_, "UPDATE listens SET refused = ? WHERE id = ?");
    for (std::int64_t id : ids) {
        refuse.bind(1, message).bind(2, id).run();
    }
    t.commit();
}

std::vector<QueuedListen> LibraryStore::keptAsideListens(std::string_view service) {
    std::lock_guard lock(mutex_);
    Statement rows(*db_, std::string(listenColumns) +
                             "WHERE service = ? AND refused IS NOT NULL ORDER BY id");
    rows.bind(1, service);
    return readListens(rows);
}

} // namespace quavera::store
