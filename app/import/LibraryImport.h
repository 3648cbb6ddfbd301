#pragma once
// Adding files and folders to the library, and rescanning watched folders:
// a scan plan (no file opened), then the tags of the new and changed files.
// Runs on the caller's thread; ImportJob runs it on a worker thread.

#include "app/import/FolderScanner.h"
#include "app/import/SongDescription.h"
#include "app/import/TagReader.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace quavera::importer {

struct UnreadableFile {
    std::string path;
    std::string reason; // "not a sound file", "damaged: ...", "unreadable: ..."
    ReadFailure failure = ReadFailure::Unreadable;
};

struct ImportResult {
    std::vector<SongDescription> added;
    // To replace the held descriptions, keeping ratings and play counts.
    std::vector<SongDescription> changed;
    // To be marked missing, never dropped.
    std::vector<std::string> removed;
    // Already held and unchanged: present, so a song marked missing is found again.
    std::vector<std::string> skipped;
    std::vector<std::string> notSoundFiles; // plainly not music: counted, never opened
    std::vector<UnreadableFile> unreadable; // includes given paths that do not exist
    // Merged into the held folder times for the next scan.
    std::unordered_map<std::string, int64_t> folders;
    bool cancelled = false;
};

// Called on the importing thread; a caller with a user interface hands them on
// to its own thread.
struct ImportCallbacks {
    std::function<void(const SongDescription&)> songRead; // each added or changed song
    // Once the files to read are known (done 0), then after each file read.
    std::function<void(size_t done, size_t total)> progress;
};

ImportResult importPaths(const std::vector<std::string>& paths, const KnownFiles& known,
                         const ImportCallbacks& callbacks, const std::atomic<bool>& cancel);

} // namespace quavera::importer
