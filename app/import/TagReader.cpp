#include "app/import/TagReader.h"

#include "app/import/AudioFileKind.h"
#include "app/import/FfmpegSong.h"
#include "app/import/KindNames.h"
#include "app/import/MpegTagGaps.h"
#include "app/import/TagFields.h"
#include "app/import/TagLibFile.h"
#include "app/import/TtaFile.h"
#include "platform/audio/LameTag.h"
#include "platform/audio/MediaFileReader.h"
#include "platform/audio/StatedLength.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/aiffproperties.h>
#include <taglib/asffile.h>
#include <taglib/audioproperties.h>
#include <taglib/mp4file.h>
#include <taglib/mp4properties.h>
#include <taglib/mpegfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/wavproperties.h>

namespace quavera::importer {

namespace {

constexpr int kWavePcm = 1; // the WAVE format tag of plain PCM

void describeTags(const TagLib::PropertyMap& map, SongDescription& song) {
    describePropertyTags(
        [&map](const char* key) -> std::string {
            const auto it = map.find(key);
            if (it == map.end() || it->second.isEmpty())
                return {};
            return it->second.front().to8Bit(true);
        },
        song);
}

// iTunes and ReplayGain scanners keep these in free-form MP4 items, which
// TagLib's property names do not all reach.
void describeMp4FreeForm(const TagLib::MP4::File& file, SongDescription& song) {
    const auto* tag = file.tag();
    if (!tag)
        return;
    const std::pair<const char*, std::string*> fields[] = {
        {"REPLAYGAIN_TRACK_GAIN", &song.replayGainTrackGain},
        {"REPLAYGAIN_TRACK_PEAK", &song.replayGainTrackPeak},
        {"REPLAYGAIN_ALBUM_GAIN", &song.replayGainAlbumGain},
        {"REPLAYGAIN_ALBUM_PEAK", &song.replayGainAlbumPeak},
        {"ITUNNORM", &song.iTunNORM},
    };
    const TagLib::String prefix = "----:com.apple.iTunes:";
    for (const auto& [key, item] : tag->itemMap()) {
        if (!key.startsWith(prefix))
            continue;
        const TagLib::String name = key.substr(prefix.size()).upper();
        const TagLib::StringList values = item.toStringList();
        for (const auto& [field, into] : fields) {
            if (name == field && into->empty() && !values.isEmpty())
                *into = values.front().to8Bit(true);
        }
        if (values.isEmpty())
            continue;
        if (name == "RATING")
            song.rating = ratingFromText(values.front().to8Bit(true));
        else if (name == "PLAYCOUNT")
            song.playCount = leadingNumber(values.front().to8Bit(true));
    }
}

// The popularimeter this player writes; another program's rates on a scale of its own.
void describeOwnPopularimeter(const TagLib::ID3v2::Tag* tag, SongDescription& song) {
    if (!tag)
        return;
    for (const auto* frame : tag->frameList("POPM")) {
        const auto* popm = dynamic_cast<const TagLib::ID3v2::PopularimeterFrame*>(frame);
        if (popm && popm->email() == TagLib::String("quavera")) {
            song.rating = ratingFromPopularimeter(popm->rating());
            song.playCount = popm->counter();
        }
    }
}

const TagLib::ID3v2::Tag* id3v2TagOf(TagLib::File* file) {
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr;
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr;
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return aiff->hasID3v2Tag() ? aiff->tag() : nullptr;
    return nullptr;
}

// FFmpeg writes the year of a WMA file as a "date" attribute, which TagLib passes by.
void describeAsfExtras(const TagLib::ASF::File& file, SongDescription& song) {
    const auto* tag = file.tag();
    if (!tag || song.year != 0)
        return;
    const auto& attributes = tag->attributeListMap();
    if (const auto it = attributes.find("date"); it != attributes.end() && !it->second.isEmpty())
        song.year = leadingNumber(it->second.front().toString().to8Bit(true));
}

// MP3 length without the encoder's delay and padding, as the audio engine
// plays it; TagLib counts every frame of the Xing header's total.
std::optional<int64_t> gaplessLengthMs(TagLib::MPEG::File& file, int sampleRate) {
    const long first = file.firstFrameOffset();
    if (first < 0)
        return std::nullopt;
    file.seek(first);
    const TagLib::ByteVector frame = file.readBlock(4096);
    const auto gap = parseLameGapless(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
    if (!gap || gap->frames <= 0)
        return std::nullopt;
    const int64_t samples = gap->frames * gap->samplesPerFrame - gap->delay - gap->padding;
    if (samples <= 0)
        return std::nullopt;
    return samples * 1000 / sampleRate;
}

StreamShape streamShape(AudioFileKind kind, const TagLib::AudioProperties& properties) {
    StreamShape shape;
    shape.sampleRate = properties.sampleRate();
    shape.channels = properties.channels();
    switch (kind) {
    case AudioFileKind::Mpeg:
        shape.family = CodecFamily::Mpeg;
        break;
    case AudioFileKind::Mp4: {
        const auto* mp4 = dynamic_cast<const TagLib::MP4::Properties*>(&properties);
        if (mp4 && mp4->codec() == TagLib::MP4::Properties::AAC)
            shape.family = CodecFamily::Aac;
        break;
    }
    case AudioFileKind::Flac:
        shape.family = CodecFamily::Flac;
        break;
    case AudioFileKind::OggVorbis:
        shape.family = CodecFamily::Vorbis;
        break;
    case AudioFileKind::Opus:
        shape.family = CodecFamily::Opus;
        break;
    case AudioFileKind::Wav:
        if (const auto* wav = dynamic_cast<const TagLib::RIFF::WAV::Properties*>(&properties);
            wav && wav->format() == kWavePcm) {
            shape.family = CodecFamily::Pcm;
            shape.bitsPerSample = wav->bitsPerSample();
        }
        break;
    case AudioFileKind::Aiff:
        if (const auto* aiff = dynamic_cast<const TagLib::RIFF::AIFF::Properties*>(&properties);
            aiff && !aiff->isAiffC()) {
            shape.family = CodecFamily::Pcm;
            shape.bitsPerSample = aiff->bitsPerSample();
        }
        break;
    default:
        break; // no least rate known: any stated length is believed
    }
    return shape;
}

// The length the audio engine plays, for a file whose header states one it cannot hold. The
// engine counts what is there; 0 (unknown) when it cannot read the file either.
int64_t measuredLengthMs(const std::string& path) {
    const auto reader = MediaFileReader::open(path);
    if (!reader || reader->sourceFormat().sampleRate <= 0)
        return 0;
    return reader->totalFrames() * 1000 / reader->sourceFormat().sampleRate;
}

// True when TagLib described the stream; the tags it read are kept either way.
bool describeWithTagLib(const TagLibFile& opened, AudioFileKind kind, SongDescription& song) {
    describeTags(opened.file->properties(), song);
    if (const auto* mp4 = dynamic_cast<const TagLib::MP4::File*>(opened.file.get()))
        describeMp4FreeForm(*mp4, song);
    if (const auto* asf = dynamic_cast<const TagLib::ASF::File*>(opened.file.get()))
        describeAsfExtras(*asf, song);
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(opened.file.get()))
        fillMpegTagGaps(*mpeg, song);
    describeOwnPopularimeter(id3v2TagOf(opened.file.get()), song);
    const TagLib::AudioProperties* properties = opened.file->audioProperties();
    if (!properties || properties->sampleRate() <= 0)
        return false; // a codec it does not know (MP4 holding FLAC), or no sound stream
    song.lengthMs = properties->lengthInMilliseconds();
    song.bitRateKbps = properties->bitrate();
    song.sampleRate = properties->sampleRate();
    song.channels = properties->channels();
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(opened.file.get())) {
        if (const auto gapless = gaplessLengthMs(*mpeg, song.sampleRate))
            song.lengthMs = *gapless;
    }
    // No length at all (an Ogg FLAC stream written as it went), or one the file cannot hold.
    if (song.lengthMs <= 0 ||
        !lengthFitsFile(song.lengthMs, song.size, streamShape(kind, *properties))) {
        song.lengthMs = measuredLengthMs(song.path);
        // What the header says of the rate came with its false length.
        song.bitRateKbps = song.lengthMs > 0 ? int(song.size * 8 / uint64_t(song.lengthMs)) : 0;
    }
    song.kind = kindOfTagLibFile(kind, *opened.file, song.path);
    return true;
}

bool describeTta(const std::string& path, SongDescription& song) {
    const auto file = TtaFile::open(path);
    if (!file)
        return false;
    describeTags(file->properties(), song);
    describeOwnPopularimeter(file->id3v2Tag(), song);
    const ttaenc::tta_hdr& hdr = file->stream().hdr;
    song.lengthMs = static_cast<int64_t>(file->samplesPresent() * 1000 / hdr.SampleRate);
    song.sampleRate = static_cast<int>(hdr.SampleRate);
    song.channels = hdr.NumChannels;
    if (song.lengthMs > 0) {
        // The whole file's rate, as TagLib gives it for the other kinds.
        song.bitRateKbps =
            static_cast<int>(file->fileSize() * 8 / static_cast<uint64_t>(song.lengthMs));
    }
    song.kind = "TTA audio file";
    return true;
}

SongReading failed(ReadFailure failure, const std::string& detail = {}) {
    switch (failure) {
    case ReadFailure::NotSound:
        return {std::nullopt, "not a sound file", failure};
    case ReadFailure::Damaged:
        return {std::nullopt, "damaged: " + detail, failure};
    case ReadFailure::Unreadable:
        return {std::nullopt, "unreadable: " + detail, failure};
    }
    return {};
}

std::string lowerStrerror(int error) {
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace

SongReading readSongDescription(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return failed(ReadFailure::Unreadable, lowerStrerror(errno));
    if (!S_ISREG(st.st_mode))
        return failed(ReadFailure::NotSound);
    const auto kind = audioFileKindOfFile(path);
    if (!kind)
        return failed(ReadFailure::Unreadable, lowerStrerror(errno));
    SongDescription song;
    song.path = path;
    song.size = static_cast<uint64_t>(st.st_size);
    song.modificationTimeNs = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (*kind == AudioFileKind::Tta) {
        if (!describeTta(path, song))
            return failed(ReadFailure::Damaged, "no TTA stream the decoder reads");
        return {std::move(song), {}};
    }
    const auto opened = openTagLibFile(path, *kind, true);
    if (opened && describeWithTagLib(*opened, *kind, song))
        return {std::move(song), {}};
    // FFmpeg plays it, so FFmpeg judges it; TagLib's tags, when it read any, stay.
    std::string why;
    const FfmpegPart part = opened ? FfmpegPart::StreamOnly : FfmpegPart::StreamAndTags;
    if (describeWithFfmpeg(path, part, song, why))
        return {std::move(song), {}};
    if (*kind == AudioFileKind::Other && !audioFileKindForPath(path))
        return failed(ReadFailure::NotSound);
    return failed(ReadFailure::Damaged, why);
}

} // namespace quavera::importer
