#pragma once
// PlayList: one row of the source list (the library itself or a playlist). Playlist records
// belong to the library's playlist list alone.

#include "app/library/OtherValues.h"
#include "app/library/PropertyValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quavera {

// The dictionary of a playlist: "img" (image), "pname" (text), "entries" (track items); any
// other key keeps the value as given.
class PlayListProperties {
public:
    static const std::vector<std::string_view>& playListKeys();

    PropertyValue value(std::string_view key) const;
    void setValue(std::string_view key, const PropertyValue& value);
    std::vector<std::string> keys() const;

    Image img{std::string(image::playlist)};
    std::string pname = "untitled playlist";
    TrackItems entries;
    // "Playlist Persistent ID" of the file (0 when it gives none); not a key of the dictionary.
    std::uint64_t persistentID = 0;

    // Compares the dictionaries and the place in the tree; the persistent IDs are not part of
    // them.
    bool operator==(const PlayListProperties& other) const;

    // From the library file: a folder holds the playlists placed in it by their "Parent
    // Persistent ID"; a smart playlist is kept as the snapshot the file holds. depth counts
    // the folders around the playlist.
    bool folder = false;
    bool smart = false;
    int depth = 0;
    std::uint64_t parentPersistentID = 0; // 0: at the top of the tree
    // The blobs iTunes keeps a smart playlist's rules in, as the file has them, so that an
    // export gives them back; none when the file has none or they are not base64.
    std::optional<std::vector<std::uint8_t>> smartInfo;
    std::optional<std::vector<std::uint8_t>> smartCriteria;

private:
    OtherValues others_;
};

class PlayList {
public:
    // init: "img" the image named "playlist", "pname" "untitled playlist", no entries, no songs.
    PlayList() = default;
    explicit PlayList(PlayListProperties properties) : properties_(std::move(properties)) {}

    PlayListProperties& properties() { return properties_; }
    const PlayListProperties& properties() const { return properties_; }
    // Keeps a private copy of properties, unless it is the record's own dictionary.
    void setProperties(const PlayListProperties& properties);

    const TrackItems& songs() const { return _songs; }
    // Keeps a copy of songs in place of the old list, unless it is the very list held.
    void setSongs(const TrackItems& songs);

private:
    PlayListProperties properties_;
    TrackItems _songs;
};

// The library's own playlist, the one the file marks as the library (its image "library");
// null when there is none.
PlayList* libraryPlaylist(std::vector<PlayList>& lists);

} // namespace quavera
