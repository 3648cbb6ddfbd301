/*
 * Presents a file as one string_view, backed either by a memory mapping or by an owned buffer.
 * open() picks the backing, moves hand it over, and release() undoes the mapping. The view is
 * valid only while the object that holds the backing lives.
 */
#include "quavera/plist/MappedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quavera::plist {

namespace {

// Closes the descriptor on every return path of open(). A finished mapping does not need it: mmap
// keeps its own reference to the file.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

std::optional<MappedFile> MappedFile::open(const std::string& path) {
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    MappedFile result;
    if (S_ISREG(st.st_mode)) {
        // mmap refuses a length of zero, so an empty file succeeds here with an empty view and no
        // mapping.
        if (st.st_size == 0) {
            return result;
        }
        const auto length = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, file.fd, 0);
        if (map != MAP_FAILED) {
            ::madvise(map, length, MADV_SEQUENTIAL);
            result.map_ = map;
            result.mapLength_ = length;
            result.view_ = std::string_view(static_cast<const char*>(map), length);
            return result;
        }
    }
    // Pipes, character devices and files that cannot be mapped are read whole.
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Checked before appending, so the buffer never grows past maxReadSize. The limit applies
        // to this path only; a mapped file may be larger.
        if (n < 0 || result.buffer_.size() + static_cast<std::size_t>(n) > maxReadSize) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        result.buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    // Set only once the buffer is complete, because append may reallocate and leave an earlier
    // view dangling.
    result.view_ = result.buffer_;
    return result;
}

// The member initialisers have already run, so the release() inside the assignment finds no
// mapping to undo.
MappedFile::MappedFile(MappedFile&& other) noexcept {
    *this = std::move(other);
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        release();
        map_ = other.map_;
        mapLength_ = other.mapLength_;
        const bool ownsBuffer = other.map_ == nullptr;
        buffer_ = std::move(other.buffer_);
        // A short string keeps its characters inside the object, so moving a 5-byte buffer changes
        // their address and the view must be taken anew. A mapping stays where it is, so its view
        // can be copied.
        view_ = ownsBuffer ? std::string_view(buffer_) : other.view_;
        // Leaves the source without a mapping, so that its destructor does not unmap the one just
        // taken over.
        other.map_ = nullptr;
        other.mapLength_ = 0;
        other.view_ = {};
    }
    return *this;
}

MappedFile::~MappedFile() {
    release();
}

void MappedFile::release() {
    if (map_ != nullptr) {
        ::munmap(map_, mapLength_);
        map_ = nullptr;
    }
    view_ = {};
}

} // namespace quavera::plist
