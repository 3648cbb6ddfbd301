#include "app/library/LibraryExport.h"

#include "app/library/AtomicFile.h"
#include "app/library/PersistentID.h"

#include <algorithm>
#include <cmath>
#include <quavera/plist/Parse.h>
#include <unordered_set>

namespace quavera {

namespace {

using plist::Dict;
using plist::Value;

// iTunes writes its sizes, times, ratings and Track IDs as <integer>; a value held as a real
// (as a rescan measures a size) is written as the nearest whole number.
std::int64_t wholeNumber(const Number& n) {
    if (!n.isReal()) {
        return n.integer();
    }
    constexpr double limit = 9.2e18; // within the range of std::int64_t
    const double real = n.real();
    return std::isfinite(real)
               ? static_cast<std::int64_t>(std::llround(std::clamp(real, -limit, limit)))
               : 0;
}

Value integerValue(const Number& n) {
    return Value(wholeNumber(n));
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

std::string fileUrl(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            url.push_back(ch);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

// What smart playlists' rules ask of a song, under the keys the loader reads it from; a value
// at its default is left out, as iTunes leaves it out.
void appendTraits(Dict& d, const SongTraits& t) {
    static constexpr std::pair<std::uint8_t, const char*> kinds[] = {
        {0x02, "Movie"}, {0x04, "Podcast"}, {0x20, "Music Video"}, {0x40, "TV Show"}};
    for (const auto& [bit, key] : kinds) {
        if (t.mediaKind == bit) {
            d.push_back({key, true});
        }
    }
    const std::pair<bool, const char*> flags[] = {
        {t.disabled, "Disabled"}, {t.compilation, "Compilation"}, {t.purchased, "Purchased"}};
    for (const auto& [set, key] : flags) {
        if (set) {
            d.push_back({key, true});
        }
    }
    if (t.bpm) {
        d.push_back({"BPM", std::int64_t{t.bpm}});
    }
    if (t.dateModified) {
        d.push_back({"Date Modified", plist::Date{t.dateModified}});
    }
    if (t.lastSkipped) {
        d.push_back({"Skip Date", plist::Date{t.lastSkipped}});
    }
}

Value trackValue(const SongProperties& p) {
    Dict d;
    d.push_back({"Track ID", integerValue(p.trackID)});
    d.push_back({"Name", p.name});
    d.push_back({"Artist", p.artist});
    d.push_back({"Album", p.album});
    d.push_back({"Size", integerValue(p.size)});
    d.push_back({"Total Time", integerValue(p.time)});
    d.push_back({"Rating", integerValue(p.rating)});
    if (p.history.dateAdded) {
        d.push_back({"Date Added", plist::Date{*p.history.dateAdded}});
    }
    d.push_back({"Play Count", p.history.playCount});
    if (p.history.lastPlayed) {
        d.push_back({"Play Date UTC", plist::Date{*p.history.lastPlayed}});
    }
    d.push_back({"Skip Count", p.history.skipCount});
    if (p.history.persistentID) {
        d.push_back({"Persistent ID", formatPersistentID(p.history.persistentID)});
    }
    appendTraits(d, p.traits);
    // A song read without a location has the path "/"; it is written without one again.
    if (p.fpath != "/") {
        d.push_back({"Location", fileUrl(p.fpath)});
    }
    return d;
}

// Track keys are the Track IDs as text; a repeated Track ID gets a key of its own, since the
// loader takes a repeated key's last track in place of the first.
Value tracksValue(const SongList& songs) {
    Dict tracks;
    tracks.reserve(songs.size());
    std::unordered_set<std::string> used;
    std::int64_t spare = 0;
    for (const SongRef& song : songs) {
        std::string key = std::to_string(wholeNumber(song->properties().trackID));
        while (!used.insert(key).second) {
            key = "quavera-" + std::to_string(++spare);
        }
        tracks.push_back({std::move(key), trackValue(song->properties())});
    }
    return tracks;
}

Value playlistValue(const PlayListProperties& p, std::int64_t playlistID) {
    Dict d;
    d.push_back({"Name", p.pname});
    const bool library = p.img.name == image::library;
    if (library) {
        d.push_back({"Master", true});
    }
    d.push_back({"Playlist ID", playlistID});
    if (p.persistentID) {
        d.push_back({"Playlist Persistent ID", formatPersistentID(p.persistentID)});
    }
    if (p.parentPersistentID) {
        d.push_back({"Parent Persistent ID", formatPersistentID(p.parentPersistentID)});
    }
    if (library) {
        // As iTunes writes its own playlist: kept out of its list of playlists, every song.
        d.push_back({"Visible", false});
        d.push_back({"All Items", true});
    }
    if (p.folder) {
        d.push_back({"Folder", true});
    }
    if (p.smart || p.smartInfo) {
        d.push_back({"Smart Info", plist::Data{p.smartInfo.value_or(std::vector<std::uint8_t>{})}});
    }
    if (p.smartCriteria) {
        d.push_back({"Smart Criteria", plist::Data{*p.smartCriteria}});
    }
    plist::Array items;
    items.reserve(p.entries.size());
    for (const TrackItem& item : p.entries) {
        Dict entry;
        if (item.trackID) {
            entry.push_back({"Track ID", integerValue(*item.trackID)});
        }
        items.emplace_back(std::move(entry));
    }
    d.push_back({"Playlist Items", std::move(items)});
    return d;
}

} // namespace

std::string libraryPropertyList(const LibraryToExport& library) {
    Dict root;
    root.push_back({"Major Version", 1});
    root.push_back({"Minor Version", 1});
    root.push_back({"Application Version", "Quavera"});
    if (library.libraryPersistentID) {
        root.push_back({"Library Persistent ID", *library.libraryPersistentID});
    }
    root.push_back({"Tracks", tracksValue(library.songs)});
    plist::Array lists;
    for (std::size_t i = 0; i < library.playLists.size(); ++i) {
        lists.push_back(
            playlistValue(library.playLists[i].properties(), static_cast<std::int64_t>(i + 1)));
    }
    root.push_back({"Playlists", std::move(lists)});
    return plist::writeXml(root);
}

std::string exportLibrary(const LibraryToExport& library, const std::string& path) {
    return writeFileAtomically(path, libraryPropertyList(library));
}

} // namespace quavera
