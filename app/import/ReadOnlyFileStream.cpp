/*
 * Serves TagLib's small reads from a few cached blocks of the file. readBlock splits a request at
 * block borders, block finds each piece in the cache or loads it, and the stream keeps its own
 * position, since pread leaves the descriptor's alone. The length is fixed at opening. A file that
 * cannot be opened has length 0 and reads as empty.
 */
#include "app/import/ReadOnlyFileStream.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quavera::importer {

ReadOnlyFileStream::ReadOnlyFileStream(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Opening a directory read-only succeeds, so the type is checked too.
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    size_ = fd_ >= 0 ? static_cast<long>(st.st_size) : 0;
}

ReadOnlyFileStream::~ReadOnlyFileStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

void ReadOnlyFileStream::seek(long offset, Position p) {
    const long base = p == Beginning ? 0 : p == Current ? position_ : size_;
    // Seeking before the start stops at 0; seeking past the end is allowed, and readBlock then
    // returns nothing.
    position_ = std::max(0L, base + offset);
}

// The pointer holds only until a later call reuses its slot, so readBlock copies from it at once.
// Slots are replaced in turn, however recently they were used.
const ReadOnlyFileStream::Block* ReadOnlyFileStream::block(long index) {
    for (const auto& kept : blocks_) {
        if (kept.index == index)
            return &kept;
    }
    Block& block = blocks_[nextVictim_];
    nextVictim_ = (nextVictim_ + 1) % kBlocksKept;
    // Keeps the slot from matching any index while its bytes are being replaced.
    block.index = -1;
    block.bytes.resize(static_cast<size_t>(kBlockSize));
    size_t filled = 0;
    while (filled < block.bytes.size()) {
        const ssize_t n = ::pread(fd_, block.bytes.data() + filled, block.bytes.size() - filled,
                                  index * kBlockSize + static_cast<long>(filled));
        if (n <= 0)
            break; // the end, or an error: what was read is what there is
        filled += static_cast<size_t>(n);
    }
    block.bytes.resize(filled);
    block.index = index;
    return &block;
}

TagLib::ByteVector ReadOnlyFileStream::readBlock(unsigned long length) {
    if (fd_ < 0 || position_ >= size_)
        return {};
    const long wanted = static_cast<long>(
        std::min<unsigned long>(length, static_cast<unsigned long>(size_ - position_)));
    TagLib::ByteVector out;
    out.resize(static_cast<unsigned>(wanted));
    long copied = 0;
    // With 32,768-byte blocks, 16 bytes from position 32,760 take 8 from block 0 and 8 from block
    // 1.
    while (copied < wanted) {
        const long at = position_ + copied;
        const Block* b = block(at / kBlockSize);
        const long inBlock = at % kBlockSize;
        const long available = static_cast<long>(b->bytes.size()) - inBlock;
        // The block holds less than the length taken at opening promised, so the result is cut to
        // what was copied.
        if (available <= 0)
            break;
        const long n = std::min(available, wanted - copied);
        std::copy_n(b->bytes.data() + inBlock, n, out.data() + copied);
        copied += n;
    }
    out.resize(static_cast<unsigned>(copied));
    position_ += copied;
    return out;
}

} // namespace quavera::importer
