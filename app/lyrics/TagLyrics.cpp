#include "app/lyrics/TagLyrics.h"

#include "app/import/AudioFileKind.h"
#include "app/import/TagLibFile.h"
#include "app/import/TtaFile.h"
#include "app/lyrics/Id3v2Lyrics.h"
#include "app/lyrics/LrcParser.h"

#include <algorithm>
#include <fstream>
#include <taglib/aifffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

namespace quavera::lyrics {

namespace {

// Lyrics frames sit after the cover art in many tags, so more is read than for the song's
// fields; a tag's size field allows 256 MB, which is not believed.
constexpr size_t kMostTagBytes = 16u << 20;

// The better of two: synced over unsynced, else the first with words.
Lyrics better(Lyrics first, Lyrics second) {
    if (first.empty() || (!first.synced() && second.synced()))
        return second;
    return first;
}

// The tag at the start of the file (MPEG, TTA, the odd FLAC) read frame by frame, so that one
// damaged frame before the lyrics costs that frame alone.
Lyrics leadingId3v2Lyrics(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string tag(10, '\0');
    in.read(tag.data(), 10);
    const size_t size = importer::id3v2TagSize(reinterpret_cast<const uint8_t*>(tag.data()),
                                               static_cast<size_t>(in.gcount()));
    if (size == 0)
        return {};
    tag.resize(std::min(size, kMostTagBytes));
    in.read(tag.data() + 10, static_cast<std::streamsize>(tag.size() - 10));
    tag.resize(10 + static_cast<size_t>(in.gcount()));
    return readId3v2Lyrics(reinterpret_cast<const uint8_t*>(tag.data()), tag.size());
}

// A tag TagLib has read already (WAV, AIFF, TTA), rendered back to bytes so that its frames are
// read as the MPEG tag's are.
Lyrics id3v2TagLyrics(TagLib::ID3v2::Tag* tag) {
    if (!tag)
        return {};
    const TagLib::ByteVector bytes = tag->render();
    return readId3v2Lyrics(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Vorbis comments, MP4 ©lyr, APE and ASF items all reach TagLib's property map as these keys.
Lyrics propertyLyrics(const TagLib::PropertyMap& properties) {
    Lyrics found;
    for (const char* key : {"LYRICS", "UNSYNCEDLYRICS"}) {
        const auto it = properties.find(key);
        if (it == properties.end())
            continue;
        for (const TagLib::String& text : it->second)
            found = better(std::move(found), parseLrc(text.to8Bit(true)));
    }
    return found;
}

Lyrics ttaLyrics(const std::string& path) {
    const auto file = importer::TtaFile::open(path);
    if (!file)
        return {};
    Lyrics found = leadingId3v2Lyrics(path);
    if (file->apeTag())
        found = better(std::move(found), propertyLyrics(file->apeTag()->properties()));
    return found;
}

Lyrics embeddedId3v2Lyrics(const std::string& path, TagLib::File& file,
                           importer::AudioFileKind kind) {
    using importer::AudioFileKind;
    switch (kind) {
    case AudioFileKind::Mpeg:
    case AudioFileKind::Flac:
        return leadingId3v2Lyrics(path);
    case AudioFileKind::Wav:
        return id3v2TagLyrics(static_cast<TagLib::RIFF::WAV::File&>(file).ID3v2Tag());
    case AudioFileKind::Aiff:
        return id3v2TagLyrics(static_cast<TagLib::RIFF::AIFF::File&>(file).tag());
    default:
        return {};
    }
}

} // namespace

Lyrics readTagLyrics(const std::string& path) {
    const auto kind = importer::audioFileKindOfFile(path);
    if (!kind)
        return {};
    if (*kind == importer::AudioFileKind::Tta)
        return ttaLyrics(path);
    auto opened = importer::openTagLibFile(path, *kind, false);
    if (!opened)
        return {};
    TagLib::File& file = *opened->file;
    // The ID3v2 lyrics of an MPEG file also reach its property map: read once, frame by frame.
    Lyrics found = embeddedId3v2Lyrics(path, file, *kind);
    if (*kind != importer::AudioFileKind::Mpeg || found.empty())
        found = better(std::move(found), propertyLyrics(file.properties()));
    return found;
}

} // namespace quavera::lyrics
