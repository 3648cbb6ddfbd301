#pragma once
// One small tagged file of every format FFmpeg decodes that Debian can make here: by FFmpeg's
// encoders and muxers, by mpcenc (Musepack), and by hand where no encoder exists (DSF, DSDIFF,
// a WAV with a zero-size chunk). Made once per build tree.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace quavera::test {

struct FormatCase {
    const char* name;     // row name in tests
    const char* fileName; // in the fixture folder
    const char* kindText; // as the tag reader names it
    bool tagged;          // carries the tags below
};

const std::vector<FormatCase>& allFormatCases();
void PrintTo(const FormatCase& format, std::ostream* out);

// The fixture folder: every case's file and nothing else.
const std::filesystem::path& formatFixtureFolder();

inline constexpr int kFormatLengthMs = 1000;
namespace format_tags {
inline constexpr const char* kTitle = "Fòrmat Title";
inline constexpr const char* kArtist = "Format Artist";
inline constexpr const char* kAlbum = "Format Album";
inline constexpr const char* kGenre = "Jazz";
inline constexpr const char* kAlbumArtist = "Format Album Artist";
inline constexpr int kYear = 1999;
inline constexpr int kTrack = 3;
inline constexpr int kDisc = 2;
} // namespace format_tags

} // namespace quavera::test
