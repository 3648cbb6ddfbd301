#pragma once
// A read-only TagLib stream over a file that reads whole aligned blocks with
// pread and keeps the last few. TagLib seeks and reads in small steps (an atom
// header, a frame header, the end of the file); through stdio each step is a
// system call or two, which made those calls most of the cost of adding songs.
// The library never writes the files it adds, so every write is refused.

#include <array>
#include <cstdint>
#include <string>
#include <taglib/tiostream.h>
#include <vector>

namespace quavera::importer {

class ReadOnlyFileStream final : public TagLib::IOStream {
public:
    explicit ReadOnlyFileStream(const std::string& path);
    ~ReadOnlyFileStream() override;
    ReadOnlyFileStream(const ReadOnlyFileStream&) = delete;
    ReadOnlyFileStream& operator=(const ReadOnlyFileStream&) = delete;

    TagLib::FileName name() const override { return path_.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return fd_ >= 0; }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return position_; }
    long length() override { return size_; }
    void truncate(long) override {}

private:
    static constexpr long kBlockSize = 32 * 1024;
    static constexpr size_t kBlocksKept = 4;

    struct Block {
        long index = -1;
        std::vector<char> bytes;
    };
    const Block* block(long index);

    std::string path_;
    int fd_ = -1;
    long size_ = 0;
    long position_ = 0;
    std::array<Block, kBlocksKept> blocks_;
    size_t nextVictim_ = 0;
};

} // namespace quavera::importer
