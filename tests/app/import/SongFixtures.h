#pragma once
// Small songs of every kind the library takes in, tagged by TagLib (TTA: our
// own encoder, tags rendered by TagLib's tag classes), made once per build tree
// and copied into each test's own folder.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace quavera::test {

enum class SongKind { Mp3, Aac, Alac, Flac, Vorbis, Opus, Wav, Aiff, TtaId3v2, TtaApe };

struct SongKindInfo {
    SongKind kind;
    const char* name;     // row name in tests
    const char* fileName; // in the fixture folder
    const char* kindText; // as the tag reader names it
    int sampleRate;
};

const std::vector<SongKindInfo>& allSongKinds();
void PrintTo(const SongKindInfo& info, std::ostream* out);

inline constexpr int kSongLengthMs = 1500;
// The tags every fixture carries, their title aside (its row name).
inline constexpr const char* kArtist = "Ärtist Ünicode";
inline constexpr const char* kAlbum = "Some Album";
inline constexpr const char* kAlbumArtist = "Various";
inline constexpr const char* kComposer = "A Composer";
inline constexpr const char* kGenre = "Jazz";
inline constexpr const char* kComment = "a comment";
inline constexpr int kYear = 1999;
inline constexpr int kTrack = 7;
inline constexpr int kDisc = 2;
inline constexpr const char* kTrackGain = "-6.50 dB";

// The same small PNG is embedded in every fixture.
const std::string& coverPngBytes();

// A fresh temporary folder, removed at destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Copies the fixture of kind into folder (under its fileName, or as). With
// cover, the copy carries the embedded picture.
std::string copySong(SongKind kind, const std::filesystem::path& folder, bool withCover = false,
                     const std::string& as = {});

} // namespace quavera::test
