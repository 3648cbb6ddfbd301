#pragma once
// What the library already holds on disk, as a scan compares it: each song
// file's modification time and size, the modification time of each folder
// scanned before, and the files whose songs the user removed. Paths are absolute.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quavera::importer {

struct FileStamp {
    int64_t modificationTimeNs = 0;
    uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

struct KnownFiles {
    std::unordered_map<std::string, FileStamp> files;
    std::unordered_map<std::string, int64_t> folders; // modification time, ns
    // A folder scan passes these by; a file given by its own path is read all the same, since
    // naming it is the user asking for it back.
    std::unordered_set<std::string> removedByUser;
};

} // namespace quavera::importer
