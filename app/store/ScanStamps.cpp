/*
 * Remembers, per library, the stamps of scanned files and folders and the paths of files the user
 * removed. Reads look the library up by key and come back empty when it has no row; writes get its
 * row id from libraryId inside their transaction. Removed paths have a table of their own, so
 * forgetting a file's stamp leaves its removal in force.
 */
#include "app/store/LibraryStore.h"

namespace quavera::store {

ScanStamps LibraryStore::readScanStamps(std::string_view libraryKey) {
    std::lock_guard lock(mutex_);
    ScanStamps stamps;
    Statement library(*db_, "SELECT id FROM libraries WHERE key = ?");
    if (!library.bind(1, libraryKey).step()) {
        return stamps;
    }
    const std::int64_t lib = library.integer(0);
    Statement files(*db_, "SELECT path, modified_ns, size FROM scanned_files WHERE library_id = ?");
    files.bind(1, lib);
    while (files.step()) {
        stamps.files[files.text(0)] = {files.integer(1),
                                       static_cast<std::uint64_t>(files.integer(2))};
    }
    Statement folders(*db_, "SELECT path, modified_ns FROM scanned_folders WHERE library_id = ?");
    folders.bind(1, lib);
    while (folders.step()) {
        stamps.folders[folders.text(0)] = folders.integer(1);
    }
    return stamps;
}

// Merges rather than replaces: with A and B kept, B and C seen and A gone, the rows left are B
// with its new stamp and C. `gone` applies to file rows only; folder rows stay.
void LibraryStore::keepScanStamps(std::string_view libraryKey, const ScanStamps& seen,
                                  const std::vector<std::string>& gone) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    const std::int64_t lib = libraryId(libraryKey);
    // The numbered parameters let the insert and the update share one bound value.
    Statement file(*db_, "INSERT INTO scanned_files(library_id, path, modified_ns, size) "
                         "VALUES (?1, ?2, ?3, ?4) ON CONFLICT(library_id, path) DO UPDATE SET "
                         "modified_ns = ?3, size = ?4");
    for (const auto& [path, stamp] : seen.files) {
        file.bind(1, lib).bind(2, path).bind(3, stamp.modifiedNs);
        // SQLite integers are signed 64-bit, so the size is cast here and cast back in
        // readScanStamps.
        file.bind(4, static_cast<std::int64_t>(stamp.size)).run();
    }
    Statement folder(*db_, "INSERT INTO scanned_folders(library_id, path, modified_ns) "
                           "VALUES (?1, ?2, ?3) ON CONFLICT(library_id, path) DO UPDATE SET "
                           "modified_ns = ?3");
    for (const auto& [path, modified] : seen.folders) {
        folder.bind(1, lib).bind(2, path).bind(3, modified).run();
    }
    // Runs after the inserts, so a path both seen and gone ends up forgotten.
    Statement forget(*db_, "DELETE FROM scanned_files WHERE library_id = ? AND path = ?");
    for (const std::string& path : gone) {
        forget.bind(1, lib).bind(2, path).run();
    }
    t.commit();
}

std::unordered_set<std::string> LibraryStore::readRemovedFiles(std::string_view libraryKey) {
    std::lock_guard lock(mutex_);
    std::unordered_set<std::string> paths;
    // For an unknown key the subquery is NULL, which equals nothing, so the set stays empty.
    Statement removed(*db_, "SELECT path FROM removed_files WHERE library_id = "
                            "(SELECT id FROM libraries WHERE key = ?)");
    removed.bind(1, libraryKey);
    while (removed.step()) {
        paths.insert(removed.text(0));
    }
    return paths;
}

void LibraryStore::rememberRemovedFile(std::string_view libraryKey, std::string_view path) {
    std::lock_guard lock(mutex_);
    Transaction t(*db_);
    // The table's key is library and path, so remembering the same file again changes nothing.
    Statement s(*db_, "INSERT INTO removed_files(library_id, path) VALUES (?,?) "
                      "ON CONFLICT DO NOTHING");
    s.bind(1, libraryId(libraryKey)).bind(2, path).run();
    t.commit();
}

} // namespace quavera::store
