/*
 * Assembles library property lists as text, in two layers. The free functions return fragments of
 * XML, which callers join into the inside of a track or playlist dictionary; LibraryXml collects
 * these in order, and str() wraps them into a full document. Fragments are inserted unchecked, so
 * a test can also build odd or broken libraries.
 */
#include "tests/support/LibraryXml.h"

#include "quavera/plist/Parse.h"

#include <cstdio>

namespace quavera::test {

// Only the key is escaped. The value must already be XML, such as the result of str() or
// integer(); plain text holding & or < would break the document.
std::string kv(std::string_view k, std::string_view valueXml) {
    return "<key>" + plist::escapeXml(k) + "</key>" + std::string(valueXml);
}

std::string str(std::string_view text) {
    return "<string>" + plist::escapeXml(text) + "</string>";
}

std::string integer(std::int64_t n) {
    return "<integer>" + std::to_string(n) + "</integer>";
}

std::string items(const std::vector<std::int64_t>& trackIDs) {
    std::string out = "<array>";
    for (const auto id : trackIDs) {
        out += "<dict>" + kv("Track ID", integer(id)) + "</dict>";
    }
    return out + "</array>";
}

std::string playlist(std::string_view name, std::initializer_list<std::int64_t> trackIDs) {
    return kv("Name", str(name)) + kv("Playlist Items", items(trackIDs));
}

std::string masterPlaylist(std::string_view name, const std::vector<std::int64_t>& trackIDs,
                           std::uint64_t persistentID) {
    // Sixteen hex digits and the terminating zero.
    char id[17];
    // Pads with zeros to full width, so 1 becomes 0000000000000001. The cast matches %llX, as
    // std::uint64_t may be unsigned long.
    std::snprintf(id, sizeof id, "%016llX", static_cast<unsigned long long>(persistentID));
    return kv("Name", str(name)) + kv("Master", "<true/>") + kv("Playlist Persistent ID", str(id)) +
           kv("Visible", "<false/>") + kv("All Items", "<true/>") +
           kv("Playlist Items", items(trackIDs));
}

std::string track(std::int64_t id, std::string_view name, std::string_view artist,
                  std::string_view location) {
    return kv("Track ID", integer(id)) + kv("Name", str(name)) + kv("Artist", str(artist)) +
           kv("Location", str(location));
}

// Keys run 1000, 1001 and so on by the number of tracks already added, including those under a key
// of their own. The key is independent of any "Track ID" inside innerXml, so a test that needs
// them equal must choose them so.
LibraryXml& LibraryXml::addTrack(std::string innerXml) {
    return addTrackUnderKey(std::to_string(1000 + tracks_.size()), std::move(innerXml));
}

// Entries are kept in a vector, so a repeated key is written twice, in the order added, rather
// than replaced.
LibraryXml& LibraryXml::addTrackUnderKey(std::string key, std::string innerXml) {
    tracks_.emplace_back(std::move(key), std::move(innerXml));
    return *this;
}

LibraryXml& LibraryXml::addPlaylist(std::string innerXml) {
    playlists_.push_back(std::move(innerXml));
    return *this;
}

LibraryXml& LibraryXml::addRoot(std::string innerXml) {
    root_ += innerXml;
    return *this;
}

// Leaves out the "Tracks" key altogether, even if tracks were added. Without this call a library
// with no tracks still writes the key with an empty dictionary.
LibraryXml& LibraryXml::withoutTracks() {
    tracksKey_ = false;
    return *this;
}

LibraryXml& LibraryXml::withoutPlaylists() {
    playlistsKey_ = false;
    return *this;
}

// Changes nothing, so a test may call it, add more and call it again. Root pairs come after "Major
// Version" and before both collections.
std::string LibraryXml::str() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n" +
                      kv("Major Version", integer(1)) + "\n" + root_;
    if (tracksKey_) {
        out += "<key>Tracks</key>\n<dict>\n";
        for (const auto& [key, inner] : tracks_) {
            out += "\t" + kv(key, "<dict>" + inner + "</dict>") + "\n";
        }
        out += "</dict>\n";
    }
    if (playlistsKey_) {
        out += "<key>Playlists</key>\n<array>\n";
        for (const auto& inner : playlists_) {
            out += "\t<dict>" + inner + "</dict>\n";
        }
        out += "</array>\n";
    }
    return out + "</dict>\n</plist>\n";
}

} // namespace quavera::test
