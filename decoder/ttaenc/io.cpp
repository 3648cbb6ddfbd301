/*
 * Implements the byte sources, sinks and consoles the codec works through. Sources read by
 * absolute position and keep no cursor, returning a short count at the end or on error; sinks
 * follow fwrite's item counts, and StdConsole writes to the process's standard streams.
 * OwnedFdSource wraps a FileSource around its own duplicate descriptor.
 */
#include "ttaenc/io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ttaenc {

size_t MemorySource::read_at(uint64_t pos, uint8_t* dst, size_t n) const {
    // Must come first: past the end, the subtraction below would wrap to a huge length.
    if (pos >= bytes_.size())
        return 0;
    size_t k = static_cast<size_t>(std::min<uint64_t>(n, bytes_.size() - pos));
    std::memcpy(dst, bytes_.data() + pos, k);
    return k;
}

FileSource::FileSource(FILE* stream) {
    if (stream == nullptr)
        return;
    fd_ = fileno(stream);
    struct stat st {};
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
        size_ = static_cast<uint64_t>(st.st_size);
        ok_ = true;
        return;
    }
    // Takes what is left from the stream's current position, so offset 0 is the first byte not yet
    // read from it.
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, stream)) > 0)
        slurped_.insert(slurped_.end(), chunk, chunk + n);
    size_ = slurped_.size();
    use_slurp_ = true;
    ok_ = !ferror(stream);
}

OwnedFdSource::OwnedFdSource(int fd) {
    if (fd < 0)
        return;
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return;
    file_ = fdopen(own, "rb");
    if (file_ == nullptr) {
        // Without a FILE to own it, the duplicate has to be closed here.
        close(own);
        return;
    }
    source_ = std::make_unique<FileSource>(file_);
}

OwnedFdSource::~OwnedFdSource() {
    // The source reads through file_'s descriptor, so it goes before fclose closes that.
    source_.reset();
    if (file_ != nullptr)
        fclose(file_);
}

size_t OwnedFdSource::read_at(uint64_t pos, uint8_t* dst, size_t n) const {
    return source_ ? source_->read_at(pos, dst, n) : 0;
}

uint64_t OwnedFdSource::size() const {
    return source_ ? source_->size() : 0;
}

size_t FileSource::read_at(uint64_t pos, uint8_t* dst, size_t n) const {
    // The temporary is only a view of slurped_, so nothing is copied but the requested bytes.
    if (use_slurp_)
        return MemorySource(slurped_).read_at(pos, dst, n);
    size_t done = 0;
    while (done < n) {
        // pread may return less than asked, so the loop continues from what it has; it leaves the
        // shared file offset alone.
        ssize_t got = pread(fd_, dst + done, n - done, static_cast<off_t>(pos + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t FileSink::write(const uint8_t* p, size_t size, size_t count) {
    return fwrite(p, size, count, stream_);
}

size_t MemorySink::write(const uint8_t* p, size_t size, size_t count) {
    bytes.insert(bytes.end(), p, p + size * count);
    return count;
}

size_t NullSink::write(const uint8_t*, size_t size, size_t count) {
    written += size * count;
    return count;
}

void StdConsole::out(std::string_view text) {
    fwrite(text.data(), 1, text.size(), stdout);
}

void StdConsole::err(std::string_view text) {
    fwrite(text.data(), 1, text.size(), stderr);
}

void StdConsole::flush_err() {
    fflush(stderr);
}

} // namespace ttaenc
