#pragma once
// Builds iTunes library property lists for tests, track by track and playlist by playlist.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quavera::test {

// <key>k</key> followed by the value's XML.
std::string kv(std::string_view k, std::string_view valueXml);
std::string str(std::string_view text);
std::string integer(std::int64_t n);
// A "Playlist Items" array of items holding these Track IDs.
std::string items(const std::vector<std::int64_t>& trackIDs);

// A playlist named name whose items hold these Track IDs.
std::string playlist(std::string_view name, std::initializer_list<std::int64_t> trackIDs);

// The library's own playlist as iTunes writes it: "Master", hidden from its playlists
// ("Visible" false), "All Items", with a persistent ID.
std::string masterPlaylist(std::string_view name, const std::vector<std::int64_t>& trackIDs,
                           std::uint64_t persistentID = 0x4C49425241525931);

// A track holding the common keys; Location is a file URL of path.
std::string track(std::int64_t id, std::string_view name, std::string_view artist = "Artist",
                  std::string_view location = "file://localhost/Music/a.mp3");

class LibraryXml {
public:
    // A track dictionary with these key/value pairs (raw XML), under the next track key.
    LibraryXml& addTrack(std::string innerXml);
    LibraryXml& addTrackUnderKey(std::string key, std::string innerXml);
    // A playlist dictionary with these key/value pairs (raw XML).
    LibraryXml& addPlaylist(std::string innerXml);
    // Raw key/value pairs in the root dictionary, before "Tracks".
    LibraryXml& addRoot(std::string innerXml);
    LibraryXml& withoutTracks();
    LibraryXml& withoutPlaylists();

    std::string str() const;

private:
    std::vector<std::pair<std::string, std::string>> tracks_;
    std::vector<std::string> playlists_;
    std::string root_;
    bool tracksKey_ = true;
    bool playlistsKey_ = true;
};

} // namespace quavera::test
