#include "app/import/TagReader.h"

#include "app/import/AudioFileKind.h"
#include "app/import/TagLibFile.h"
#include "app/import/TtaFile.h"
#include "platform/audio/LameTag.h"
#include "platform/audio/MediaFileReader.h"
#include "platform/audio/StatedLength.h"

#include <cstdlib>
#include <sys/stat.h>
#include <taglib/aiffproperties.h>
#include <taglib/audioproperties.h>
#include <taglib/mp4file.h>
#include <taglib/mp4properties.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavproperties.h>

namespace quavera::importer {

namespace {

constexpr int kWavePcm = 1; // the WAVE format tag of plain PCM

std::string text(const TagLib::PropertyMap& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->second.isEmpty())
        return {};
    return it->second.front().to8Bit(true);
}

// "3/12", "2021-05-04": the leading number.
int leadingNumber(const std::string& value) {
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

void describeTags(const TagLib::PropertyMap& map, SongDescription& song) {
    song.title = text(map, "TITLE");
    song.artist = text(map, "ARTIST");
    song.album = text(map, "ALBUM");
    song.albumArtist = text(map, "ALBUMARTIST");
    song.composer = text(map, "COMPOSER");
    song.genre = text(map, "GENRE");
    song.comments = text(map, "COMMENT");
    if (song.comments.empty())
        song.comments = text(map, "DESCRIPTION"); // where FFmpeg puts a Vorbis comment's
    song.year = leadingNumber(text(map, "DATE"));
    song.trackNumber = leadingNumber(text(map, "TRACKNUMBER"));
    song.discNumber = leadingNumber(text(map, "DISCNUMBER"));
    song.replayGainTrackGain = text(map, "REPLAYGAIN_TRACK_GAIN");
    song.replayGainTrackPeak = text(map, "REPLAYGAIN_TRACK_PEAK");
    song.replayGainAlbumGain = text(map, "REPLAYGAIN_ALBUM_GAIN");
    song.replayGainAlbumPeak = text(map, "REPLAYGAIN_ALBUM_PEAK");
    // MP4 keeps it in a free-form item, ID3v2 in a comment described "iTunNORM".
    song.iTunNORM = text(map, "ITUNNORM");
    if (song.iTunNORM.empty())
        song.iTunNORM = text(map, "COMMENT:ITUNNORM");
    song.r128TrackGain = text(map, "R128_TRACK_GAIN");
    song.r128AlbumGain = text(map, "R128_ALBUM_GAIN");
}

const char* kindName(AudioFileKind kind, const TagLib::AudioProperties* properties) {
    switch (kind) {
    case AudioFileKind::Mpeg:
        return "MPEG audio file";
    case AudioFileKind::Mp4: {
        const auto* mp4 = dynamic_cast<const TagLib::MP4::Properties*>(properties);
        return mp4 && mp4->codec() == TagLib::MP4::Properties::ALAC ? "Apple Lossless audio file"
                                                                    : "AAC audio file";
    }
    case AudioFileKind::Flac:
        return "FLAC audio file";
    case AudioFileKind::OggVorbis:
        return "Ogg Vorbis audio file";
    case AudioFileKind::Opus:
        return "Opus audio file";
    case AudioFileKind::Wav:
        return "WAV audio file";
    case AudioFileKind::Aiff:
        return "AIFF audio file";
    case AudioFileKind::Tta:
        return "TTA audio file";
    }
    return "";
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
    }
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
    case AudioFileKind::Tta:
        break;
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

bool describeWithTagLib(const std::string& path, AudioFileKind kind, SongDescription& song) {
    const auto opened = openTagLibFile(path, kind, true);
    if (!opened)
        return false;
    const TagLib::AudioProperties* properties = opened->file->audioProperties();
    if (!properties || properties->sampleRate() <= 0)
        return false; // no sound stream in it
    describeTags(opened->file->properties(), song);
    song.lengthMs = properties->lengthInMilliseconds();
    song.bitRateKbps = properties->bitrate();
    song.sampleRate = properties->sampleRate();
    song.channels = properties->channels();
    if (const auto* mp4 = dynamic_cast<const TagLib::MP4::File*>(opened->file.get()))
        describeMp4FreeForm(*mp4, song);
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(opened->file.get())) {
        if (const auto gapless = gaplessLengthMs(*mpeg, song.sampleRate))
            song.lengthMs = *gapless;
    }
    if (!lengthFitsFile(song.lengthMs, song.size, streamShape(kind, *properties))) {
        song.lengthMs = measuredLengthMs(path);
        // What the header says of the rate came with its false length.
        song.bitRateKbps = song.lengthMs > 0 ? int(song.size * 8 / uint64_t(song.lengthMs)) : 0;
    }
    song.kind = kindName(kind, properties);
    return true;
}

bool describeTta(const std::string& path, SongDescription& song) {
    const auto file = TtaFile::open(path);
    if (!file)
        return false;
    describeTags(file->properties(), song);
    const ttaenc::tta_hdr& hdr = file->stream().hdr;
    song.lengthMs = static_cast<int64_t>(file->samplesPresent() * 1000 / hdr.SampleRate);
    song.sampleRate = static_cast<int>(hdr.SampleRate);
    song.channels = hdr.NumChannels;
    if (song.lengthMs > 0) {
        // The whole file's rate, as TagLib gives it for the other kinds.
        song.bitRateKbps =
            static_cast<int>(file->fileSize() * 8 / static_cast<uint64_t>(song.lengthMs));
    }
    song.kind = kindName(AudioFileKind::Tta, nullptr);
    return true;
}

} // namespace

SongReading readSongDescription(const std::string& path) {
    const auto kind = audioFileKindForPath(path);
    if (!kind)
        return {std::nullopt, "not a kind of sound file Quavera plays"};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {std::nullopt, "cannot read the file"};
    SongDescription song;
    song.path = path;
    song.size = static_cast<uint64_t>(st.st_size);
    song.modificationTimeNs = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    const bool read = *kind == AudioFileKind::Tta ? describeTta(path, song)
                                                  : describeWithTagLib(path, *kind, song);
    if (!read)
        return {std::nullopt, "not a readable sound file of its kind"};
    return {std::move(song), {}};
}

} // namespace quavera::importer
