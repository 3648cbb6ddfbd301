#pragma once
// What the library already holds on disk, as a scan compares it: each song
// file's modification time and size, and the modification time of each folder
// scanned before. Paths are absolute.

#include <cstdint>
#include <string>
#include <unordered_map>

namespace quavera::importer {

struct FileStamp {
    int64_t modificationTimeNs = 0;
    uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

struct KnownFiles {
    std::unordered_map<std::string, FileStamp> files;
    std::unordered_map<std::string, int64_t> folders; // modification time, ns
};

} // namespace quavera::importer
