/*
 * Writes songs and playlists as JSON text by appending to one string that is passed down through
 * the helpers. songsJson and libraryJson add the outer braces and share appendSongs, so a song
 * looks the same in both. Keys are written as literals in a fixed order, while values go through
 * appendString or appendNumber, which keep the output valid JSON.
 */
#include "app/library/cli/JsonOutput.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quavera::cli {

namespace {

void appendString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

void appendNumber(std::string& out, const Number& n) {
    if (!n.isReal()) {
        out += std::to_string(n.integer());
        return;
    }
    // NaN takes this path too.
    if (!std::isfinite(n.real())) {
        out += "null"; // JSON has no infinities
        return;
    }
    char buf[64];
    // Gives the shortest text that reads back as the same double, which fits easily in 64
    // characters. 3.0 comes out as "3" and gets ".0" below, while a text with an exponent is left
    // alone.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n.real());
    std::string text(buf, end);
    if (text.find_first_of(".eE") == std::string::npos) {
        text += ".0"; // keep a real a real for readers that tell them apart
    }
    out += text;
}

void appendSong(std::string& out, const SongProperties& p) {
    out += "{\"name\":";
    appendString(out, p.name);
    out += ",\"artist\":";
    appendString(out, p.artist);
    out += ",\"album\":";
    appendString(out, p.album);
    out += ",\"fpath\":";
    appendString(out, p.fpath);
    out += ",\"size\":";
    appendNumber(out, p.size);
    out += ",\"time\":";
    appendNumber(out, p.time);
    out += ",\"Track ID\":";
    appendNumber(out, p.trackID);
    out += ",\"rating\":";
    appendNumber(out, p.rating);
    out += '}';
}

void appendSongs(std::string& out, const SongList& songs) {
    out += "\"songs\":[";
    for (std::size_t i = 0; i < songs.size(); ++i) {
        // The separator goes before each item, so no comma trails the last one and an empty list
        // prints as "[]".
        out += i ? ",\n" : "\n";
        appendSong(out, songs[i]->properties());
    }
    out += ']';
}

void appendPlayList(std::string& out, const PlayListProperties& p) {
    out += "{\"pname\":";
    appendString(out, p.pname);
    out += ",\"img\":";
    appendString(out, p.img.name);
    out += ",\"entries\":[";
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        if (i) {
            out.push_back(',');
        }
        const auto& id = p.entries[i].trackID;
        // An entry without a track ID is written as 0, so the array keeps one number for each
        // entry, in playlist order.
        appendNumber(out, id ? *id : Number(std::int64_t{0}));
    }
    out += "]}";
}

} // namespace

std::string songsJson(const SongList& songs) {
    std::string out = "{";
    appendSongs(out, songs);
    out += "}\n";
    return out;
}

std::string libraryJson(const SongList& songs, const std::vector<PlayList>& playLists) {
    std::string out = "{";
    appendSongs(out, songs);
    out += ",\n\"playlists\":[";
    for (std::size_t i = 0; i < playLists.size(); ++i) {
        out += i ? ",\n" : "\n";
        appendPlayList(out, playLists[i].properties());
    }
    out += "]}\n";
    return out;
}

} // namespace quavera::cli
