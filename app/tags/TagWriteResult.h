#pragma once
// Why a song's file kept its old bytes, for the caller to put in words.

#include <string>

namespace quavera::tags {

enum class TagWriteProblem {
    None,
    Missing,        // no file at the path
    ReadOnly,       // the file is marked read-only
    InUse,          // another program holds a lock on it
    FolderReadOnly, // no file can be made beside it
    NotTaggable,    // a kind of file whose tags are not written
    Damaged,        // the tag library could not read the file's structure
    WriteFailed,    // reading, writing or renaming failed (disk full, I/O error)
};

struct TagWriteResult {
    TagWriteProblem problem = TagWriteProblem::None;
    std::string detail; // the system's own message, when there is one
    bool ok() const { return problem == TagWriteProblem::None; }
};

} // namespace quavera::tags
