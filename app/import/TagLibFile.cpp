/*
 * Opens a sound file with the TagLib class that matches a kind the caller has already settled, so
 * TagLib's own guessing from extension or content plays no part. openTagLibFile opens the stream
 * first, has construct build the parser on top of it, and hands back the two together only if the
 * stream opened and TagLib calls the result valid.
 */
#include "app/import/TagLibFile.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>

namespace quavera::importer {

namespace {

std::unique_ptr<TagLib::File> construct(TagLib::IOStream* s, AudioFileKind kind, bool properties) {
    // Average: lengths from the headers (MPEG: the Xing/VBRI frame) without
    // a scan of the whole stream.
    const auto style = TagLib::AudioProperties::Average;
    // The factory is TagLib's shared instance, so nothing here frees it; in this switch only the
    // MPEG and FLAC constructors take it.
    auto* id3 = TagLib::ID3v2::FrameFactory::instance();
    switch (kind) {
    case AudioFileKind::Mpeg:
        return std::make_unique<TagLib::MPEG::File>(s, id3, properties, style);
    case AudioFileKind::Mp4:
        return std::make_unique<TagLib::MP4::File>(s, properties, style);
    case AudioFileKind::Flac:
        return std::make_unique<TagLib::FLAC::File>(s, id3, properties, style);
    case AudioFileKind::OggVorbis:
        return std::make_unique<TagLib::Ogg::Vorbis::File>(s, properties, style);
    case AudioFileKind::Opus:
        return std::make_unique<TagLib::Ogg::Opus::File>(s, properties, style);
    case AudioFileKind::OggFlac:
        return std::make_unique<TagLib::Ogg::FLAC::File>(s, properties, style);
    case AudioFileKind::Speex:
        return std::make_unique<TagLib::Ogg::Speex::File>(s, properties, style);
    case AudioFileKind::Wav:
        return std::make_unique<TagLib::RIFF::WAV::File>(s, properties, style);
    case AudioFileKind::Aiff:
        return std::make_unique<TagLib::RIFF::AIFF::File>(s, properties, style);
    case AudioFileKind::WavPack:
        return std::make_unique<TagLib::WavPack::File>(s, properties, style);
    case AudioFileKind::Ape:
        return std::make_unique<TagLib::APE::File>(s, properties, style);
    case AudioFileKind::Musepack:
        return std::make_unique<TagLib::MPC::File>(s, properties, style);
    case AudioFileKind::Asf:
        return std::make_unique<TagLib::ASF::File>(s, properties, style);
    // Named rather than left to a default, so the compiler can warn when a new kind has no case.
    case AudioFileKind::Tta:
    case AudioFileKind::Other:
        return nullptr;
    }
    return nullptr;
}

} // namespace

std::optional<TagLibFile> openTagLibFile(const std::string& path, AudioFileKind kind,
                                         bool readAudioProperties) {
    // Checked before the stream is made, so these kinds cost no file open.
    if (kind == AudioFileKind::Tta || kind == AudioFileKind::Other)
        return std::nullopt;
    TagLibFile opened;
    opened.stream = std::make_unique<ReadOnlyFileStream>(path);
    if (!opened.stream->isOpen())
        return std::nullopt;
    // TagLib gets a bare pointer and does not own the stream. Returning the struct moves the
    // unique_ptr, not the stream it points to, so the parser's pointer stays good.
    opened.file = construct(opened.stream.get(), kind, readAudioProperties);
    if (!opened.file || !opened.file->isValid())
        return std::nullopt;
    return opened;
}

} // namespace quavera::importer
