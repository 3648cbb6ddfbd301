#pragma once
// Finds the files under the folders and files given and sorts them
// against what the library holds, from directory entries and file stamps
// alone: no song file is opened. A folder whose modification time is the one
// the library holds has the entries it had, so it is not even listed again.

#include "app/import/KnownFiles.h"

#include <atomic>
#include <string>
#include <vector>

namespace quavera::importer {

struct ScanPlan {
    std::vector<std::string> added;   // files the library does not hold, to be judged by content
    std::vector<std::string> changed; // held, with another modification time or size
    std::vector<std::string> removed; // held under a scanned folder, gone from the disk
    std::vector<std::string> unchanged;
    std::vector<std::string> notSoundFiles; // plainly not music by their names: counted, not read
    std::vector<std::string> missingPaths;  // given, but not there (and not held)
    // Every folder scanned with its modification time, for the next scan.
    std::unordered_map<std::string, int64_t> folders;
    bool cancelled = false; // then the plan is partial and removed is empty
};

// paths: files and folders, absolute or relative to the working directory;
// each file is listed once however often it is reached. Symbolic links are
// followed, a folder reached twice is scanned once.
ScanPlan planScan(const std::vector<std::string>& paths, const KnownFiles& known,
                  const std::atomic<bool>& cancel);

// A path spelled as the scan spells the paths it is given: absolute, without "." and "..",
// without a trailing slash.
std::string normalisedScanPath(const std::string& path);

} // namespace quavera::importer
