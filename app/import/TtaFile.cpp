/*
 * Describes a TTA file through one open stream that serves both the decoder's header reader and
 * TagLib's tag classes. TtaFile::open does the work in order: size, stream header, then the tags
 * at either end. StreamSource adapts the stream for the decoder, and Reader adapts it for the
 * tags. They share one read position, so each read through StreamSource or bytesAt seeks first.
 */
#include "app/import/TtaFile.h"

#include "ttaenc/stream_length.h"

#include <cstring>

namespace quavera::importer {

// TagLib::File is abstract, and the tag classes need one to read through; these overrides only
// make it constructible and have nothing to report or save.
class TtaFile::Reader final : public TagLib::File {
public:
    explicit Reader(TagLib::IOStream* stream) : TagLib::File(stream) {}
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

namespace {

// The decoder's header reader over TagLib's stream, so the file is opened once.
class StreamSource final : public ttaenc::ByteSource {
public:
    StreamSource(TagLib::IOStream& stream, uint64_t size) : stream_(stream), size_(size) {}
    size_t read_at(uint64_t pos, uint8_t* dst, size_t n) const override {
        // At or past the end there is nothing to seek to. Just before it the block comes back
        // short: with size 100, a request for 22 bytes at 90 copies and reports 10.
        if (pos >= size_)
            return 0;
        stream_.seek(static_cast<long>(pos));
        const TagLib::ByteVector bytes = stream_.readBlock(static_cast<unsigned long>(n));
        std::memcpy(dst, bytes.data(), bytes.size());
        return bytes.size();
    }
    uint64_t size() const override { return size_; }

private:
    TagLib::IOStream& stream_;
    uint64_t size_;
};

bool bytesAt(TagLib::IOStream& stream, long offset, const char* text) {
    if (offset < 0)
        return false;
    stream.seek(offset);
    // A short read near the end compares unequal, so it counts as no match.
    return stream.readBlock(std::strlen(text)) == TagLib::ByteVector(text);
}

// APEv2 footers sit at the very end, or just before an ID3v1 tag.
std::optional<long> apeFooterOffset(TagLib::IOStream& stream, long size) {
    constexpr long kFooter = 32;
    constexpr long kId3v1 = 128;
    // In a 1000-byte file this looks at 968; failing that, "TAG" at 872 leads to a footer at 840.
    // Files too small give negative offsets, which bytesAt refuses.
    if (bytesAt(stream, size - kFooter, "APETAGEX"))
        return size - kFooter;
    if (bytesAt(stream, size - kId3v1, "TAG") &&
        bytesAt(stream, size - kId3v1 - kFooter, "APETAGEX"))
        return size - kId3v1 - kFooter;
    return std::nullopt;
}

} // namespace

// Defined here because destroying reader_ needs the complete Reader class, which the header only
// declares.
TtaFile::~TtaFile() = default;

std::unique_ptr<TtaFile> TtaFile::open(const std::string& path) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<TtaFile> file(new TtaFile);
    file->stream_ = std::make_unique<ReadOnlyFileStream>(path);
    if (!file->stream_->isOpen())
        return nullptr;
    const long size = file->stream_->length();
    if (size < 0)
        return nullptr;
    file->fileSize_ = static_cast<uint64_t>(size);
    const auto info = ttaenc::read_stream_info(StreamSource(*file->stream_, file->fileSize_));
    if (!info)
        return nullptr;
    file->info_ = *info;
    file->reader_ = std::make_unique<Reader>(file->stream_.get());
    // An offset above 0 means something precedes the TTA header; it is parsed as an ID3v2 tag from
    // byte 0.
    if (info->header_offset > 0)
        file->id3v2_ = std::make_unique<TagLib::ID3v2::Tag>(file->reader_.get(), 0);
    // TagLib's APE tag constructor takes the footer's position, not the tag's start.
    if (const auto footer = apeFooterOffset(*file->stream_, size))
        file->ape_ = std::make_unique<TagLib::APE::Tag>(file->reader_.get(), *footer);
    return file;
}

uint64_t TtaFile::samplesPresent() const {
    return ttaenc::samples_present(StreamSource(*stream_, fileSize_), info_);
}

TagLib::PropertyMap TtaFile::properties() const {
    TagLib::PropertyMap merged = id3v2_ ? id3v2_->properties() : TagLib::PropertyMap();
    if (ape_) {
        const TagLib::PropertyMap ape = ape_->properties();
        for (auto it = ape.begin(); it != ape.end(); ++it) {
            // PropertyMap::insert appends to a key that exists, so without this check an artist in
            // both tags would be listed twice.
            if (!merged.contains(it->first))
                merged.insert(it->first, it->second);
        }
    }
    return merged;
}

} // namespace quavera::importer
