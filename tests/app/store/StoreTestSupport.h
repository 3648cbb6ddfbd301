#pragma once
// A private folder per test, and the library file the store tests share.

#include "app/library/LibraryLoader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quavera::test {

// A new folder under the system's temporary folder, removed with what it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, std::string_view bytes);

// Persistent IDs of the sample library.
inline constexpr std::uint64_t alphaID = 0xA1, betaID = 0xA2, gammaID = 0xA3;
inline constexpr std::uint64_t masterID = 0xB0, roadID = 0xB1, calmID = 0xB2;

// Library "00000000000000FF": Alpha (101), Beta (102), Gamma (103) with persistent IDs, Delta
// (104) without; playlists Library (Master, hidden as iTunes writes it, all four), Road (101,
// 102), Calm (103).
std::string sampleLibrary();

const SongProperties* songNamed(const LibraryContent& content, std::string_view name);
const PlayListProperties* playlistNamed(const LibraryContent& content, std::string_view name);
// The Track IDs of a playlist's items, in order.
std::vector<std::int64_t> trackIDsOf(const PlayListProperties& playlist);

} // namespace quavera::test
