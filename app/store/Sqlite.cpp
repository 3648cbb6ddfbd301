/*
 * Wraps a SQLite connection, a prepared statement and a transaction in objects whose destructors
 * release them, and turns failing result codes into SqliteError. A Statement borrows the
 * connection's handle when it is built and reads its error texts from there. The usual round is
 * bind, step while reading columns until it gives false, then reset before the next binding. A
 * Transaction sends its SQL through the same Database, so it covers the statements run on that
 * connection while it is open.
 */
#include "app/store/Sqlite.h"

#include <sqlite3.h>

namespace quavera::store {

namespace {

// sqlite3_errmsg gives the connection's latest error, so this has to run before an unrelated call
// replaces it; with no connection the text comes from the code alone. The mask keeps the primary
// code in the low byte: SQLITE_IOERR_READ, 266, becomes SQLITE_IOERR, 10.
[[noreturn]] void fail(sqlite3* db, int rc, std::string_view doing) {
    std::string message(doing);
    message += ": ";
    message += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SqliteError(rc & 0xFF, message);
}

constexpr int busyTimeoutMs = 5000;

} // namespace

Database::Database(const std::string& path, Mode mode) {
    const int flags =
        mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when the open fails. The message is copied before the
        // close frees it, and the close happens here because a constructor that throws runs no
        // destructor.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(rc & 0xFF, "cannot open " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // SQLite keeps this setting per connection, not in the file, so each open has to set it.
    exec("PRAGMA foreign_keys=ON");
}

Database::~Database() {
    // With statements still unfinalized, close_v2 puts off the real close until the last of them
    // is finalized.
    sqlite3_close_v2(db_);
}

void Database::useWal() {
    Statement mode(*this, "PRAGMA journal_mode=WAL");
    if (!mode.step() || mode.text(0) != "wal") {
        throw SqliteError(SQLITE_ERROR, "the store cannot use a write-ahead log");
    }
    // Each commit reaches the disk before it counts as done.
    exec("PRAGMA synchronous=FULL");
}

void Database::exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteError(rc & 0xFF, message);
    }
}

std::string Database::integrityCheck() {
    Statement check(*this, "PRAGMA integrity_check");
    return check.step() ? check.text(0) : std::string("no answer to the integrity check");
}

void Database::backupTo(const std::string& path) {
    Database target(path, Mode::ReadWrite);
    // The destination comes first, and SQLite records backup errors on that connection, which is
    // why the failures below read target.db_.
    sqlite3_backup* backup = sqlite3_backup_init(target.db_, "main", db_, "main");
    if (!backup) {
        fail(target.db_, sqlite3_errcode(target.db_), "backup");
    }
    sqlite3_backup_step(backup, -1);
    const int rc = sqlite3_backup_finish(backup);
    if (rc != SQLITE_OK) {
        fail(target.db_, rc, "backup");
    }
}

std::int64_t Database::lastInsertRowid() const {
    return sqlite3_last_insert_rowid(db_);
}

Statement::Statement(Database& db, std::string_view sql) : db_(db.handle()) {
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        fail(db_, rc, "prepare");
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::check(int rc) {
    if (rc != SQLITE_OK) {
        fail(db_, rc, "bind");
    }
}

Statement& Statement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer need not
    // outlive the bind.
    check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull(int index) {
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The reset ends the failed run and leaves its error as the connection's latest, so fail still
    // finds the right text.
    sqlite3_reset(stmt_);
    fail(db_, rc, "step");
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the old bindings; clearing them makes a parameter left unbound
    // next time NULL instead of the last run's value.
    sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int Statement::type(int column) const {
    return sqlite3_column_type(stmt_, column);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const {
    // The text is fetched before its length, since fetching may convert the column and
    // sqlite3_column_bytes then counts the converted form. A NULL column gives an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}

std::optional<std::int64_t> Statement::optionalInteger(int column) const {
    // SQLite reads NULL as the integer 0, so the two can be told apart only by asking for the type
    // first.
    if (isNull(column)) {
        return std::nullopt;
    }
    return integer(column);
}

// Autocommit is off while a transaction is open, which is how an outer one is noticed. Savepoints
// may share the name "nested", as SQLite matches the most recent one.
Transaction::Transaction(Database& db) : db_(db), nested_(!sqlite3_get_autocommit(db.handle())) {
    // IMMEDIATE takes the write lock at once, so a busy store waits here, not at the commit.
    db_.exec(nested_ ? "SAVEPOINT nested" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) {
        // ROLLBACK TO undoes the work but keeps the savepoint, so RELEASE must follow. The C call
        // is used directly because db_.exec could throw out of a destructor.
        sqlite3_exec(db_.handle(), nested_ ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK",
                     nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    db_.exec(nested_ ? "RELEASE nested" : "COMMIT");
    // Set only after exec returns, so a COMMIT that throws still gets its rollback from the
    // destructor.
    done_ = true;
}

} // namespace quavera::store
