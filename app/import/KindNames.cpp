/*
 * Picks the wording of a song's kind along two routes, one for files TagLib opened and one for
 * files FFmpeg reads. The TagLib route starts from the detected file kind and looks further only
 * for MP4 and ASF, where one format can hold several codecs or video. The FFmpeg route words the
 * container first and falls back on the codec for sound outside Matroska and WebM. Nothing is kept
 * between calls.
 */
#include "app/import/KindNames.h"

#include "app/import/Mp4Boxes.h"

#include <algorithm>
#include <cctype>
#include <taglib/asfproperties.h>
#include <taglib/mp4properties.h>
#include <utility>

namespace quavera::importer {

namespace {

// extension: lower case, without the dot.
bool hasExtension(const std::string& path, std::string_view extension) {
    // The length test also guards the index of the dot, which must stand just before the
    // extension: "/a/x.M4B" matches "m4b", "/a/xm4b" does not.
    if (path.size() <= extension.size() || path[path.size() - extension.size() - 1] != '.')
        return false;
    return std::equal(
        extension.begin(), extension.end(), path.end() - extension.size(),
        [](char e, char c) { return e == std::tolower(static_cast<unsigned char>(c)); });
}

// The order of the tests decides: a video track outweighs any brand, and an audiobook or 3GPP
// brand outweighs the codec. Properties of another type, or none, make the cast null and the
// answer AAC.
std::string mp4Kind(TagLib::File& file, const std::string& path) {
    if (mp4HasVideoTrack(file))
        return "MPEG-4 video file";
    const std::string brand = mp4MajorBrand(file);
    if (brand == "M4B " || hasExtension(path, "m4b"))
        return "AAC audiobook file";
    if (brand.rfind("3g", 0) == 0)
        return "3GPP audio file";
    const auto* mp4 = dynamic_cast<const TagLib::MP4::Properties*>(file.audioProperties());
    return mp4 && mp4->codec() == TagLib::MP4::Properties::ALAC ? "Apple Lossless audio file"
                                                                : "AAC audio file";
}

std::string asfKind(TagLib::File& file, const std::string& path) {
    if (hasExtension(path, "wmv"))
        return "Windows Media video file";
    const auto* asf = dynamic_cast<const TagLib::ASF::Properties*>(file.audioProperties());
    // Missing properties count as Unknown and so get the general wording.
    switch (asf ? asf->codec() : TagLib::ASF::Properties::Unknown) {
    case TagLib::ASF::Properties::WMA9Pro:
        return "Windows Media Audio Pro file";
    case TagLib::ASF::Properties::WMA9Lossless:
        return "Windows Media Audio Lossless file";
    default:
        return "Windows Media audio file";
    }
}

// FFmpeg's decoder names by what they begin with.
constexpr std::pair<std::string_view, std::string_view> kCodecWords[] = {
    {"aac", "AAC"},
    {"ac3", "AC-3"},
    {"eac3", "E-AC-3"},
    {"alac", "Apple Lossless"},
    {"ape", "Monkey's Audio"},
    {"dsd", "DSD"},
    {"flac", "FLAC"},
    {"mp1", "MPEG"},
    {"mp2", "MPEG"},
    {"mp3", "MPEG"},
    {"mpc", "Musepack"},
    {"opus", "Opus"},
    {"libopus", "Opus"},
    {"vorbis", "Ogg Vorbis"},
    {"libvorbis", "Ogg Vorbis"},
    {"speex", "Speex"},
    {"libspeex", "Speex"},
    {"shorten", "Shorten"},
    {"tak", "TAK"},
    {"tta", "TTA"},
    {"wavpack", "WavPack"},
    {"wmalossless", "Windows Media Audio Lossless"},
    {"wmapro", "Windows Media Audio Pro"},
    {"wma", "Windows Media"},
    {"dts", "DTS"},
    {"amr", "AMR"},
};

std::string codecWords(const FfmpegStream& stream) {
    // Raw samples are named after their container: "pcm_s16le" in "wav" gives "WAV", and in a
    // container not tested here "PCM".
    if (stream.codec.rfind("pcm", 0) == 0) {
        if (stream.container == "wav" || stream.container == "w64")
            return "WAV";
        if (stream.container == "aiff")
            return "AIFF";
        return "PCM";
    }
    // The first matching prefix wins, so "wmalossless" and "wmapro" must stay ahead of "wma" in
    // the table, or both would be worded "Windows Media". Prefixes also let variants share an
    // entry, as "dsd_lsbf_planar" does with "dsd".
    for (const auto& [prefix, words] : kCodecWords) {
        if (stream.codec.rfind(prefix, 0) == 0)
            return std::string(words);
    }
    return stream.codec;
}

std::string containerWords(const FfmpegStream& stream, const std::string& path) {
    // FFmpeg reports "matroska,webm" for both formats, so the file's extension has to tell them
    // apart.
    if (stream.container.rfind("matroska", 0) == 0)
        return hasExtension(path, "webm") ? "WebM" : "Matroska";
    if (stream.container.rfind("mov", 0) == 0)
        return "MPEG-4";
    if (stream.container == "avi")
        return "AVI";
    if (stream.container == "asf")
        return "Windows Media";
    if (stream.container == "ogg")
        return "Ogg";
    return {};
}

} // namespace

std::string kindOfTagLibFile(AudioFileKind kind, TagLib::File& file, const std::string& path) {
    // With no default label, a compiler's switch warning can point out an AudioFileKind added
    // without wording here.
    switch (kind) {
    case AudioFileKind::Mpeg:
        return "MPEG audio file";
    case AudioFileKind::Mp4:
        return mp4Kind(file, path);
    case AudioFileKind::Flac:
        return "FLAC audio file";
    case AudioFileKind::OggVorbis:
        return "Ogg Vorbis audio file";
    case AudioFileKind::Opus:
        return "Opus audio file";
    case AudioFileKind::OggFlac:
        return "Ogg FLAC audio file";
    case AudioFileKind::Speex:
        return "Speex audio file";
    case AudioFileKind::Wav:
        return "WAV audio file";
    case AudioFileKind::Aiff:
        return "AIFF audio file";
    case AudioFileKind::Tta:
        return "TTA audio file";
    case AudioFileKind::WavPack:
        return "WavPack audio file";
    case AudioFileKind::Ape:
        return "Monkey's Audio file";
    case AudioFileKind::Musepack:
        return "Musepack audio file";
    case AudioFileKind::Asf:
        return asfKind(file, path);
    case AudioFileKind::Other:
        break;
    }
    return "audio file";
}

std::string kindOfFfmpegFile(const FfmpegStream& stream, const std::string& path) {
    const std::string container = containerWords(stream, path);
    // An "avi" container gives "AVI video file", one that containerWords does not know just "video
    // file".
    if (stream.movingPicture)
        return (container.empty() ? std::string() : container + ' ') + "video file";
    // A Matroska file is known by its container whatever it holds; the rest by their codec.
    if (container == "Matroska" || container == "WebM")
        return container + " audio file";
    // An "alac" stream in a "mov" container thus reads "Apple Lossless audio file", the same words
    // mp4Kind uses.
    return codecWords(stream) + " audio file";
}

} // namespace quavera::importer
