#pragma once
// A small RAII layer over the SQLite C API. Values always reach SQL through bound parameters;
// statement text is fixed in the code. Failures throw SqliteError, which the store turns into
// error values at its boundary.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quavera::store {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    // The primary SQLite result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...).
    int code() const { return code_; }

private:
    int code_;
};

class Database {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Opens (ReadWrite: creates) the file. Sets foreign keys on and a busy timeout; the
    // journal mode is the caller's choice (useWal), since changing it writes to the file.
    Database(const std::string& path, Mode mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void useWal();
    // Statements without parameters (schema, pragmas).
    void exec(const char* sql);
    // "ok", or the first problem PRAGMA integrity_check reports.
    std::string integrityCheck();
    // Copies the whole database to a new file at path through SQLite's backup API.
    void backupTo(const std::string& path);

    sqlite3* handle() const { return db_; }
    std::int64_t lastInsertRowid() const;

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQLite.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bindNull(int index);
    // True while a row is ready; false once the statement is done.
    bool step();
    // Runs a statement that gives no rows, then makes it ready to run again.
    void run();
    void reset();

    bool isNull(int column) const;
    // The column's storage class: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, ...
    int type(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;

private:
    void check(int rc);

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Commits when commit() is called; rolls back when it leaves scope without. Inside another
// transaction it is a savepoint of it, so several writes can make one transaction.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool nested_ = false;
    bool done_ = false;
};

} // namespace quavera::store
