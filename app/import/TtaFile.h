#pragma once
// A TTA file as the library sees it: the stream described by the decoder's own
// header reader, the tags read by TagLib's ID3v2 tag class (a tag at the file's
// start, the one the decoder skips) and APE tag class (an APEv2 tag at the end).
// TagLib's TTA file class is never used.

#include "app/import/ReadOnlyFileStream.h"
#include "ttaenc/stream_info.h"

#include <memory>
#include <optional>
#include <string>
#include <taglib/apetag.h>
#include <taglib/id3v2tag.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

namespace quavera::importer {

class TtaFile {
public:
    // Empty when the file cannot be opened or the decoder would refuse its start.
    static std::unique_ptr<TtaFile> open(const std::string& path);
    ~TtaFile();

    const ttaenc::stream_info& stream() const { return info_; }
    // Sample frames the file holds, which a cut-off copy has fewer of than its header says.
    uint64_t samplesPresent() const;
    uint64_t fileSize() const { return fileSize_; }
    // ID3v2 frames first; an APE item fills only what the ID3v2 tag lacks.
    TagLib::PropertyMap properties() const;
    // Null when the file has no such tag.
    TagLib::ID3v2::Tag* id3v2Tag() const { return id3v2_.get(); }
    TagLib::APE::Tag* apeTag() const { return ape_.get(); }

private:
    class Reader; // a bare TagLib::File the tag classes read through
    TtaFile() = default;

    std::unique_ptr<ReadOnlyFileStream> stream_;
    std::unique_ptr<Reader> reader_;
    ttaenc::stream_info info_{};
    uint64_t fileSize_ = 0;
    std::unique_ptr<TagLib::ID3v2::Tag> id3v2_;
    std::unique_ptr<TagLib::APE::Tag> ape_;
};

} // namespace quavera::importer
