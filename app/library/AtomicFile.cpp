/*
 * Replaces a file's contents in one step: the bytes go to a temporary file, are synced, and are
 * then renamed over the target. A failure up to the rename leaves the old file as it was and
 * returns an error text; success returns an empty string.
 */
#include "app/library/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quavera {

namespace {

// "a" gives ".", "/a" gives "/", "/x/a" gives "/x".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads errno, so it must run before another call can change it.
std::string failure(const char* doing, const std::string& path) {
    return std::string(doing) + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        // write may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    // Kept in the target's folder because rename cannot cross filesystems; mkstemp fills in the Xs
    // in place.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return failure("cannot create a file beside", path);
    }
    // mkstemp creates the file with mode 0600, hence the fchmod.
    const bool written = writeAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    const std::string error = written ? std::string() : failure("cannot write", temp);
    // close comes first in the condition so the descriptor is released even after a failed write.
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return error.empty() ? failure("cannot write", temp) : error;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string renameError = failure("cannot rename the new file to", path);
        ::unlink(temp.c_str());
        return renameError;
    }
    // The rename itself lasts once the folder is on disk.
    if (const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace quavera
