#pragma once
// TagLib's own class for each kind it reads here, over a read-only stream (a
// library never writes the files it adds). TTA is not among them: its stream is
// described by the decoder's header reader and its tags are read by TtaTags,
// never by TagLib's TTA file class.

#include "app/import/AudioFileKind.h"
#include "app/import/ReadOnlyFileStream.h"

#include <memory>
#include <optional>
#include <string>
#include <taglib/tfile.h>

namespace quavera::importer {

struct TagLibFile {
    std::unique_ptr<ReadOnlyFileStream> stream; // outlives file, which reads through it
    std::unique_ptr<TagLib::File> file;
};

// Empty for TTA, for Other and for a file TagLib cannot open or finds invalid.
std::optional<TagLibFile> openTagLibFile(const std::string& path, AudioFileKind kind,
                                         bool readAudioProperties);

} // namespace quavera::importer
