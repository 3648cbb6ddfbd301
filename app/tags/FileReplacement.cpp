#include "app/tags/FileReplacement.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quavera::tags {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool anyWriteBit(mode_t mode) {
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

} // namespace

FileReplacement::FileReplacement(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        fail(errno == ENOENT || errno == ENOTDIR ? TagWriteProblem::Missing
                                                 : TagWriteProblem::WriteFailed);
        return;
    }
    target_ = resolved;
    targetFd_ = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (targetFd_ < 0 || ::fstat(targetFd_, &st) != 0) {
        fail(errno == ENOENT ? TagWriteProblem::Missing : TagWriteProblem::WriteFailed);
        return;
    }
    // The write bits are the user's say, also for a user (root) whom access() would let through.
    if (!S_ISREG(st.st_mode) || !anyWriteBit(st.st_mode) || ::access(target_.c_str(), W_OK) != 0) {
        fail(TagWriteProblem::ReadOnly);
        return;
    }
    if (::flock(targetFd_, LOCK_EX | LOCK_NB) != 0) {
        fail(errno == EWOULDBLOCK ? TagWriteProblem::InUse : TagWriteProblem::WriteFailed);
        return;
    }
    // Hidden, and never taken for a song by a folder scan that sees it before it is renamed.
    copyPath_ = folderOf(target_) + "/." + nameOf(target_) + ".quavera-XXXXXX";
    copyFd_ = ::mkostemp(copyPath_.data(), O_CLOEXEC);
    if (copyFd_ < 0) {
        fail(errno == EACCES || errno == EROFS || errno == EPERM ? TagWriteProblem::FolderReadOnly
                                                                 : TagWriteProblem::WriteFailed);
        copyPath_.clear();
        return;
    }
    if (!copyContent() || ::fchmod(copyFd_, st.st_mode & 07777) != 0) {
        fail(TagWriteProblem::WriteFailed);
        return;
    }
    // Keeping the owner needs privileges the user may not have; the file is theirs either way.
    [[maybe_unused]] const int owned = ::fchown(copyFd_, st.st_uid, st.st_gid);
}

FileReplacement::~FileReplacement() {
    if (copyFd_ >= 0)
        ::close(copyFd_);
    if (!committed_ && !copyPath_.empty())
        ::unlink(copyPath_.c_str());
    if (targetFd_ >= 0)
        ::close(targetFd_); // releases the lock
}

void FileReplacement::fail(TagWriteProblem problem) {
    result_.problem = problem;
    result_.detail = std::strerror(errno);
}

bool FileReplacement::copyContent() {
    std::vector<char> buffer(1 << 20);
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(targetFd_, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAll(copyFd_, buffer.data(), static_cast<size_t>(n)))
            return false;
        offset += n;
    }
}

TagWriteResult FileReplacement::commit() {
    if (!result_.ok())
        return result_;
    // The copy's data is on disk before its name replaces the file's.
    if (::fsync(copyFd_) != 0) {
        fail(TagWriteProblem::WriteFailed);
        return result_;
    }
    if (::rename(copyPath_.c_str(), target_.c_str()) != 0) {
        fail(TagWriteProblem::WriteFailed);
        return result_;
    }
    committed_ = true;
    // The rename itself lasts once the folder is on disk.
    if (const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return result_;
}

} // namespace quavera::tags
