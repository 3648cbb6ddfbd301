#pragma once

#include "ttaenc/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ttaenc {

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t read_at(uint64_t pos, uint8_t* dst, size_t n) const override;
    uint64_t size() const override { return bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
};

// Reads a stdio stream by absolute position. Regular files are read with
// pread on the stream's descriptor; anything else (a pipe) is read whole
// first, since the decoder has to reposition.
class FileSource final : public ByteSource {
public:
    explicit FileSource(FILE* stream);
    size_t read_at(uint64_t pos, uint8_t* dst, size_t n) const override;
    uint64_t size() const override { return size_; }
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    bool ok_ = false;
    std::vector<uint8_t> slurped_;
    bool use_slurp_ = false;
};

// Reads a descriptor through a duplicate of it that it owns, so the caller
// may close its own at once.
class OwnedFdSource final : public ByteSource {
public:
    explicit OwnedFdSource(int fd);
    ~OwnedFdSource() override;
    OwnedFdSource(const OwnedFdSource&) = delete;
    OwnedFdSource& operator=(const OwnedFdSource&) = delete;
    size_t read_at(uint64_t pos, uint8_t* dst, size_t n) const override;
    uint64_t size() const override;
    bool ok() const { return source_ && source_->ok(); }

private:
    FILE* file_ = nullptr;
    std::unique_ptr<FileSource> source_;
};

// fwrite-like output: returns the number of whole items written.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual size_t write(const uint8_t* p, size_t size, size_t count) = 0;
};

class FileSink final : public ByteSink {
public:
    explicit FileSink(FILE* stream) : stream_(stream) {}
    size_t write(const uint8_t* p, size_t size, size_t count) override;

private:
    FILE* stream_;
};

class MemorySink final : public ByteSink {
public:
    size_t write(const uint8_t* p, size_t size, size_t count) override;
    std::vector<uint8_t> bytes;
};

// Counts and discards, for fuzzing and benchmarks.
class NullSink final : public ByteSink {
public:
    size_t write(const uint8_t* p, size_t size, size_t count) override;
    uint64_t written = 0;
};

// The codec's two diagnostic streams. Messages are plain ASCII, so narrow
// writes give the same bytes as wide ones without fixing the orientation of
// the host's stdout.
class Console {
public:
    virtual ~Console() = default;
    virtual void out(std::string_view text) = 0;
    virtual void err(std::string_view text) = 0;
    virtual void flush_err() {}
};

class StdConsole final : public Console {
public:
    void out(std::string_view text) override;
    void err(std::string_view text) override;
    void flush_err() override;
};

class CapturedConsole final : public Console {
public:
    void out(std::string_view text) override { out_text += text; }
    void err(std::string_view text) override { err_text += text; }
    std::string out_text;
    std::string err_text;
};

class SilentConsole final : public Console {
public:
    void out(std::string_view) override {}
    void err(std::string_view) override {}
};

} // namespace ttaenc
