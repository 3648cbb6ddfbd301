#pragma once
// The sound files the library takes in, told apart by their extension, the way
// the player chooses how to play them.

#include <optional>
#include <string_view>
#include <vector>

namespace quavera::importer {

enum class AudioFileKind { Mpeg, Mp4, Flac, OggVorbis, Opus, Wav, Aiff, Tta };

// Case-insensitive; empty for anything the player does not play.
std::optional<AudioFileKind> audioFileKindForPath(std::string_view path);
// Every extension taken, lower case, without the dot.
std::vector<std::string_view> soundFileExtensions();

} // namespace quavera::importer
