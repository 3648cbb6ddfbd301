/*
 * Decides which kind of audio a file holds, from its first bytes where they are telling and from
 * its extension otherwise. audioFileKindOfFile reads the head, steps over an ID3v2 tag and passes
 * the rest to audioFileKindOfHead, which compares known signatures. The extension tables serve as
 * a fallback there and also answer questions about a path alone, without opening the file. An
 * empty result from the head means "not recognised", whereas K::Other means a recognised format
 * without a kind of its own.
 */
#include "app/import/AudioFileKind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace quavera::importer {

namespace {

using K = AudioFileKind;

// Names are in lower case and without the dot, because lookups compare them with the result of
// lowerExtension.
constexpr std::pair<std::string_view, AudioFileKind> kExtensions[] = {
    {"mp3", K::Mpeg},   {"mp2", K::Mpeg},        {"m4a", K::Mp4},       {"m4b", K::Mp4},
    {"mp4", K::Mp4},    {"m4v", K::Mp4},         {"mov", K::Mp4},       {"3gp", K::Mp4},
    {"3g2", K::Mp4},    {"flac", K::Flac},       {"ogg", K::OggVorbis}, {"oga", K::OggVorbis},
    {"opus", K::Opus},  {"oggflac", K::OggFlac}, {"spx", K::Speex},     {"wav", K::Wav},
    {"aif", K::Aiff},   {"aiff", K::Aiff},       {"aifc", K::Aiff},     {"tta", K::Tta},
    {"wv", K::WavPack}, {"ape", K::Ape},         {"mpc", K::Musepack},  {"mpp", K::Musepack},
    {"wma", K::Asf},    {"asf", K::Asf},         {"wmv", K::Asf},       {"tak", K::Other},
    {"dsf", K::Other},  {"dff", K::Other},       {"ac3", K::Other},     {"eac3", K::Other},
    {"aac", K::Other},  {"shn", K::Other},       {"mka", K::Other},     {"mkv", K::Other},
    {"webm", K::Other}, {"avi", K::Other},       {"caf", K::Other},     {"w64", K::Other},
    {"au", K::Other},   {"amr", K::Other},
};

// Never sound, whatever their bytes: what sits beside songs in a music folder.
constexpr std::string_view kNotMusic[] = {
    "jpg",  "jpeg", "png",  "gif", "bmp",  "webp", "tif",     "tiff", "ico",     "svg", "txt",
    "nfo",  "log",  "cue",  "m3u", "m3u8", "pls",  "xspf",    "wpl",  "pdf",     "md",  "htm",
    "html", "xml",  "json", "ini", "db",   "sfv",  "md5",     "ffp",  "accurip", "lrc", "rtf",
    "doc",  "docx", "url",  "zip", "rar",  "7z",   "torrent", "exe",  "dll",
};

// Gives an empty string when the file name has no dot. In "/my.music/song" the last dot stands
// before the last slash and belongs to the folder, so it does not count.
std::string lowerExtension(std::string_view path) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool startsWith(const uint8_t* head, size_t size, std::string_view magic, size_t at = 0) {
    // The length is tested first, so a short head simply fails to match and memcmp never reads
    // past its end.
    return size >= at + magic.size() && std::memcmp(head + at, magic.data(), magic.size()) == 0;
}

// The codec of an Ogg stream is named by the first packet of its first page.
std::optional<AudioFileKind> oggKind(const uint8_t* head, size_t size) {
    if (size < 27)
        return std::nullopt;
    // A page header has 27 bytes, the last of which counts the entries of the segment table after
    // it. With one entry the packet starts at 27 + 1 = 28.
    const size_t packet = 27 + size_t{head[26]};
    if (startsWith(head, size, "\x01vorbis", packet))
        return K::OggVorbis;
    if (startsWith(head, size, "OpusHead", packet))
        return K::Opus;
    // The FLAC mapping's packet, or the bare "fLaC" of the first Ogg FLAC files.
    if (startsWith(head, size,
                   "\x7f"
                   "FLAC",
                   packet) ||
        startsWith(head, size, "fLaC", packet))
        return K::OggFlac;
    if (startsWith(head, size, "Speex   ", packet))
        return K::Speex;
    return K::Other; // Theora, FLAC in another mapping ...: FFmpeg's to judge
}

// An MPEG audio frame header starts with 11 set bits; ADTS (AAC) is the one whose layer
// bits are 00.
std::optional<AudioFileKind> frameSyncKind(const uint8_t* head, size_t size) {
    if (size < 4 || head[0] != 0xFF || (head[1] & 0xE0) != 0xE0)
        return std::nullopt;
    // Bits 1 and 2 hold the layer. 0xFB gives 1, which is Layer III and so Mpeg; 0xF1 gives 0 and
    // passes as ADTS because its upper four bits are all set, while 0xE1 gives 0 and is rejected.
    const int layer = (head[1] >> 1) & 3;
    if (layer == 0)
        return (head[1] & 0xF0) == 0xF0 ? std::optional(K::Other) : std::nullopt;
    return K::Mpeg;
}

std::optional<AudioFileKind> extensionKind(const std::string& path) {
    return audioFileKindForPath(path);
}

} // namespace

std::vector<std::string_view> soundFileExtensions() {
    std::vector<std::string_view> names;
    for (const auto& [name, kind] : kExtensions)
        names.push_back(name);
    return names;
}

// Judges by the name alone, so the file need not exist. An unlisted or absent extension gives no
// kind, since the table has no empty name.
std::optional<AudioFileKind> audioFileKindForPath(std::string_view path) {
    const std::string extension = lowerExtension(path);
    for (const auto& [name, kind] : kExtensions) {
        if (name == extension)
            return kind;
    }
    return std::nullopt;
}

bool isPlainlyNotMusic(std::string_view path) {
    const auto slash = path.rfind('/');
    // Only the last path component counts, so a song inside a hidden folder is not ruled out by
    // the folder's name. A path ending in a slash has an empty name and is ruled out.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Hidden files: the desktop's and other systems' bookkeeping (.DS_Store, ._song.mp3).
    if (name.empty() || name.front() == '.')
        return true;
    const std::string extension = lowerExtension(name);
    return std::find(std::begin(kNotMusic), std::end(kNotMusic), extension) != std::end(kNotMusic);
}

// Returns the length of the whole tag, header included, which is also the offset of the audio
// behind it; 0 means there is no valid tag.
size_t id3v2TagSize(const uint8_t* head, size_t size) {
    // "ID3", version, revision, flags, then a 28-bit size in four 7-bit bytes.
    if (size < 10 || !startsWith(head, size, "ID3") || head[3] == 0xFF || head[4] == 0xFF)
        return 0;
    for (int i = 6; i < 10; ++i) {
        // The top bit of a size byte is always clear in a real tag, so a set one means these bytes
        // only look like a tag.
        if (head[i] & 0x80)
            return 0;
    }
    // Each byte adds seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257. With the 10-byte header the
    // tag is 267 bytes long, or 277 with a footer.
    const size_t body =
        size_t{head[6]} << 21 | size_t{head[7]} << 14 | size_t{head[8]} << 7 | size_t{head[9]};
    const bool footer = head[5] & 0x10;
    return 10 + body + (footer ? 10 : 0);
}

// Order matters: full signatures come first, and the frame sync, just a few set bits that other
// data can contain by chance, is tried last.
std::optional<AudioFileKind> audioFileKindOfHead(const uint8_t* head, size_t size) {
    if (startsWith(head, size, "fLaC"))
        return K::Flac;
    if (startsWith(head, size, "OggS"))
        return oggKind(head, size);
    // Needs both marks, since other formats use the RIFF container too; those fall through to the
    // plain "RIFF" in the list further down.
    if (startsWith(head, size, "RIFF") && startsWith(head, size, "WAVE", 8))
        return K::Wav;
    if (startsWith(head, size, "FORM") &&
        (startsWith(head, size, "AIFF", 8) || startsWith(head, size, "AIFC", 8)))
        return K::Aiff;
    if (startsWith(head, size, "TTA1"))
        return K::Tta;
    if (startsWith(head, size, "wvpk"))
        return K::WavPack;
    if (startsWith(head, size, "MAC "))
        return K::Ape;
    if (startsWith(head, size, "MPCK") || startsWith(head, size, "MP+"))
        return K::Musepack;
    if (startsWith(head, size, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"))
        return K::Asf;
    // ISO media: a file-type box, or the movie and data boxes of QuickTime files before it.
    for (const std::string_view box : {"ftyp", "moov", "mdat", "wide", "free"}) {
        // A box starts with its four-byte length, so its name is found at offset 4.
        if (startsWith(head, size, box, 4))
            return K::Mp4;
    }
    for (const std::string_view magic : {"RF64", "BW64", "FRM8", "DSD ", "tBaK", "ajkg",
                                         "\x1A\x45\xDF\xA3", "\x0B\x77", "RIFF", ".snd", "caff"}) {
        if (startsWith(head, size, magic))
            return K::Other; // RF64, DSD, TAK, Shorten, Matroska, AC-3, other RIFF, Sun, CAF
    }
    return frameSyncKind(head, size);
}

// Gives no kind only when the file cannot be opened or read. An empty or unrecognised file still
// gets one, from its extension or else K::Other.
std::optional<AudioFileKind> audioFileKindOfFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::array<uint8_t, 4096> head{};
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    if (got < 0) {
        ::close(fd);
        return std::nullopt;
    }
    size_t size = static_cast<size_t>(got);
    const size_t tag = id3v2TagSize(head.data(), size);
    std::optional<AudioFileKind> kind;
    if (tag == 0) {
        kind = audioFileKindOfHead(head.data(), size);
    } else if (tag + 64 <= size) {
        // Requires at least 64 bytes behind the tag, enough for the signatures to be compared. A
        // 267-byte tag therefore needs a head of 331 bytes or more.
        kind = audioFileKindOfHead(head.data() + tag, size - tag);
    } else if (!(kind = extensionKind(path))) {
        // A tag larger than the first read (cover art) hides the stream's own start.
        const ssize_t after = ::pread(fd, head.data(), 64, static_cast<off_t>(tag));
        // A failed or empty read counts as zero bytes, which match nothing and so lead to the
        // default below.
        kind = audioFileKindOfHead(head.data(), after > 0 ? size_t(after) : 0);
        if (!kind)
            kind = K::Mpeg; // ID3v2 is MP3's own tag
    }
    ::close(fd);
    if (kind)
        return kind;
    // Reached with a tag only when the bytes behind it were in the first read but matched nothing.
    if (tag != 0)
        return extensionKind(path).value_or(K::Mpeg);
    return extensionKind(path).value_or(K::Other);
}

} // namespace quavera::importer
