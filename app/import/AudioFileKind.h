#pragma once
// The sound files the library takes in, told apart by their first bytes (a
// ".ogg" may hold FLAC, a file may have no extension at all), the name's
// extension standing in only where the bytes say too little.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quavera::importer {

// The kinds TagLib reads (TTA: our own header reader), and Other: a file left for FFmpeg to
// judge, which reads what the others do not (TAK, DSD, AC-3, ADTS AAC, Shorten, Matroska,
// RF64, video files ...).
enum class AudioFileKind {
    Mpeg,
    Mp4,
    Flac,
    OggVorbis,
    Opus,
    OggFlac,
    Speex,
    Wav,
    Aiff,
    Tta,
    WavPack,
    Ape,
    Musepack,
    Asf,
    Other
};

// By extension alone, case-insensitive; empty for an extension no sound file is known by.
std::optional<AudioFileKind> audioFileKindForPath(std::string_view path);
// Every extension taken, lower case, without the dot.
std::vector<std::string_view> soundFileExtensions();

// Images, text, playlists, cue sheets and the like, by name: counted, never opened.
bool isPlainlyNotMusic(std::string_view path);

// The kind the first bytes of a file show; empty when they show none. head starts at the
// file's first byte, after any ID3v2 tag has been passed over by the caller.
std::optional<AudioFileKind> audioFileKindOfHead(const uint8_t* head, size_t size);

// The size of the ID3v2 tag at the start of head, footer included; 0 when there is none.
size_t id3v2TagSize(const uint8_t* head, size_t size);

// The file's kind by its content, with one small read (a second, of a few bytes, only when an
// ID3v2 tag hides what follows and the extension does not settle it). Empty when the file
// cannot be read; Other when nothing in it is recognised.
std::optional<AudioFileKind> audioFileKindOfFile(const std::string& path);

} // namespace quavera::importer
