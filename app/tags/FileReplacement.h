#pragma once
// A file changed as a whole: a copy beside it takes the change, is synced to disk and renamed
// over it, so the file holds its old bytes or the new ones, never a part. The file stays locked
// against other programs that lock it while the copy is made and renamed.

#include "app/tags/TagWriteResult.h"

#include <string>

namespace quavera::tags {

class FileReplacement {
public:
    // Copies path (a symbolic link is followed: the file it names is replaced) into a new file
    // in the same folder; result() says why when it could not.
    explicit FileReplacement(const std::string& path);
    // Removes the copy unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const TagWriteResult& result() const { return result_; }
    // The copy to change; valid while result() is ok.
    const std::string& copyPath() const { return copyPath_; }
    // Syncs the copy and renames it over the file.
    TagWriteResult commit();

private:
    void fail(TagWriteProblem problem);
    bool copyContent();

    std::string target_;
    std::string copyPath_;
    int targetFd_ = -1;
    int copyFd_ = -1;
    bool committed_ = false;
    TagWriteResult result_;
};

} // namespace quavera::tags
