// Opening the store: what happens to a file that is damaged, older or newer than this Quavera.

#include "app/store/LibraryStore.h"
#include "app/store/Schema.h"

#include <ctime>
#include <filesystem>
#include <sqlite3.h>

namespace quavera::store {

namespace fs = std::filesystem;

namespace {

// At most one of the two texts is set. With both empty the file is sound and version can be
// compared; otherwise version may still be the initial 0.
struct Inspection {
    int version = 0;
    std::string damage;  // set: the file is not a sound store
    std::string failure; // set: it could not be read at all
};

// Looks at an existing file without writing to it.
Inspection inspect(const std::string& path) {
    Inspection result;
    try {
        Database db(path, Database::Mode::ReadOnly);
        result.version = schemaVersion(db);
        const std::string check = db.integrityCheck();
        if (check != "ok") {
            result.damage = check;
        } else if (result.version < 0) {
            result.damage = "it holds tables that are not a Quavera library store";
        }
    } catch (const SqliteError& e) {
        // A file that is no database often shows it only at the first read, as one of these two
        // codes. They speak of the content and lead open to move the file aside; other codes, such
        // as a lock or a denied permission, leave it where it is.
        if (e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB) {
            result.damage = e.what();
        } else {
            result.failure = e.what();
        }
    }
    return result;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // UTC in this form sorts by time as plain text, and its 16 characters fit the buffer with room
    // for the terminator.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// A name beside path that no file has yet.
std::string freeName(const std::string& base) {
    std::string name = base;
    // With base and base-2 both taken, the loop stops at n = 3 and gives base-3.
    for (int n = 2; fs::exists(name); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

// Moves the file and its journal files aside together, so SQLite still reads them as one.
std::string keepAside(const std::string& path, std::error_code& ec) {
    const std::string kept = freeName(path + ".damaged-" + timestamp());
    fs::rename(path, kept, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        // SQLite finds these files by the database's name plus the suffix, so they take the kept
        // name too; a -wal left behind would sit beside the new store. Once a rename has failed,
        // the remaining ones are skipped.
        if (!ec && fs::exists(path + suffix, ignored)) {
            fs::rename(path + suffix, kept + suffix, ec);
        }
    }
    return kept;
}

} // namespace

OpenOutcome LibraryStore::open(const std::string& path) {
    OpenOutcome out;
    std::error_code ec;
    // The error is not acted on here: a path without a folder part needs no folder, and one whose
    // folder is still missing fails when the Database is opened below.
    fs::create_directories(fs::path(path).parent_path(), ec);
    const bool existed = fs::exists(path, ec);
    if (existed) {
        const Inspection found = inspect(path);
        if (!found.failure.empty()) {
            out.message = "The library store " + path + " cannot be read: " + found.failure;
            return out;
        }
        // The version counts only for a sound file; a damaged one goes to the next branch whatever
        // version it gave.
        if (found.damage.empty() && found.version > currentSchemaVersion) {
            out.status = OpenStatus::NewerVersion;
            out.message = "The library store " + path +
                          " was written by a newer version of "
                          "Quavera (store version " +
                          std::to_string(found.version) + "; this version reads up to " +
                          std::to_string(currentSchemaVersion) +
                          "). It was left unchanged; changes made now will not be kept.";
            return out;
        }
        if (!found.damage.empty()) {
            out.keptAside = keepAside(path, ec);
            if (ec) {
                out.message = "The library store " + path + " is damaged (" + found.damage +
                              ") and could not be moved aside: " + ec.message();
                return out;
            }
            out.status = OpenStatus::DamagedKeptAside;
            out.message = "The library store " + path + " is damaged (" + found.damage +
                          "). It was kept as " + out.keptAside + " and a new store was started.";
        }
    }
    try {
        auto db = std::make_unique<Database>(path, Database::Mode::ReadWrite);
        // The first write to an existing store's content. Unreadable and newer files have returned
        // by now, and a damaged one has been moved away.
        db->useWal();
        const int version = schemaVersion(*db);
        // Version 5 is first copied to path.v5-backup, then taken through migrations 6 and 7. Each
        // commits by itself, so a failure in 7 leaves the file at 6 and only the backup still
        // holds version 5. Version 0 has nothing to back up.
        if (version > 0 && version < currentSchemaVersion) {
            out.keptAside = freeName(path + ".v" + std::to_string(version) + "-backup");
            db->backupTo(out.keptAside);
            out.status = OpenStatus::Migrated;
        } else if (out.status != OpenStatus::DamagedKeptAside) {
            out.status = version == 0 ? OpenStatus::Created : OpenStatus::Opened;
        }
        migrateTo(*db, currentSchemaVersion);
        out.store.reset(new LibraryStore(std::move(db), path));
    } catch (const SqliteError& e) {
        // Replaces a status set before the failure, such as Migrated. keptAside stays, so the
        // caller can still name a backup or a file moved aside.
        out.store.reset();
        out.status = OpenStatus::Failed;
        out.message = "The library store " + path + " cannot be opened: " + e.what();
    }
    return out;
}

} // namespace quavera::store
