/*
 * Builds the JSON texts by appending to one string, without a JSON library. The append helpers
 * each write one value, object or member at the end of the string they are given, and strings and
 * numbers pass through appendString and appendNumber, which keep them valid JSON. The public
 * functions write the outer braces, the separators and the final newline. Nothing is checked
 * afterwards, so each helper has to leave the text ready for what its caller writes next.
 */
#include "app/cli/JsonOutput.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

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

// Integers are written as they are. Reals get the shortest digits that read back as the same
// value, whatever the locale; NaN becomes null just as the infinities do.
void appendNumber(std::string& out, const Number& n) {
    if (!n.isReal()) {
        out += std::to_string(n.integer());
        return;
    }
    if (!std::isfinite(n.real())) {
        out += "null"; // JSON has no infinities
        return;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n.real());
    std::string text(buf, end);
    // to_chars writes 3.0 as "3", which becomes "3.0" here; "0.5" and "1e+30" already show that
    // they are reals.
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

// Writes only the "songs" member, without braces around it, so that libraryJson can put
// "playlists" after it in the same object.
void appendSongs(std::string& out, const SongList& songs) {
    out += "\"songs\":[";
    for (std::size_t i = 0; i < songs.size(); ++i) {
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
        // An entry without a track ID is written as 0 rather than left out, so the array keeps one
        // element per entry, in the playlist's order.
        const auto& id = p.entries[i].trackID;
        appendNumber(out, id ? *id : Number(std::int64_t{0}));
    }
    out += "]}";
}

// Starts with a comma, so it can only follow a member already written; callers write the first
// one, "path", by hand. The key is not escaped and must be plain text.
void appendField(std::string& out, const char* key, std::string_view value) {
    out += ",\"";
    out += key;
    out += "\":";
    appendString(out, value);
}

void appendField(std::string& out, const char* key, long long value) {
    out += ",\"";
    out += key;
    out += "\":";
    out += std::to_string(value);
}

void appendDescription(std::string& out, const importer::SongDescription& s) {
    out += "{\"path\":";
    appendString(out, s.path);
    appendField(out, "title", s.title);
    appendField(out, "artist", s.artist);
    appendField(out, "album", s.album);
    appendField(out, "albumArtist", s.albumArtist);
    appendField(out, "composer", s.composer);
    appendField(out, "genre", s.genre);
    appendField(out, "comments", s.comments);
    appendField(out, "year", s.year);
    appendField(out, "trackNumber", s.trackNumber);
    appendField(out, "discNumber", s.discNumber);
    appendField(out, "grouping", s.grouping);
    appendField(out, "bpm", s.bpm);
    // Written as the number 1 or 0, not as true or false.
    appendField(out, "compilation", s.compilation ? 1 : 0);
    appendField(out, "lengthMs", s.lengthMs);
    appendField(out, "bitRateKbps", s.bitRateKbps);
    appendField(out, "sampleRate", s.sampleRate);
    appendField(out, "channels", s.channels);
    appendField(out, "kind", s.kind);
    appendField(out, "size", static_cast<long long>(s.size));
    appendField(out, "modificationTimeNs", s.modificationTimeNs);
    appendField(out, "replayGainTrackGain", s.replayGainTrackGain);
    appendField(out, "replayGainTrackPeak", s.replayGainTrackPeak);
    appendField(out, "replayGainAlbumGain", s.replayGainAlbumGain);
    appendField(out, "replayGainAlbumPeak", s.replayGainAlbumPeak);
    appendField(out, "iTunNORM", s.iTunNORM);
    appendField(out, "r128TrackGain", s.r128TrackGain);
    appendField(out, "r128AlbumGain", s.r128AlbumGain);
    out += '}';
}

void appendPathAndReason(std::string& out, std::string_view path, std::string_view reason) {
    out += "{\"path\":";
    appendString(out, path);
    appendField(out, "reason", reason);
    out += '}';
}

} // namespace

// The evaluator gets the same songs and playLists that are indexed below; its outcomes refer to
// both by position, so the lists must not be filtered or reordered in between.
std::string smartJson(const SongList& songs, const std::vector<PlayList>& playLists,
                      std::int64_t nowUnix) {
    smart::SmartEvaluator evaluator(songs, playLists, nowUnix);
    std::string out = "{\"playlists\":[";
    bool first = true;
    // i counts all playlists, since outcome() is asked by place in the whole list. That is why
    // ordinary ones are skipped here instead of being removed first.
    for (std::size_t i = 0; i < playLists.size(); ++i) {
        if (!playLists[i].properties().smart) {
            continue;
        }
        const smart::SmartOutcome& outcome = evaluator.outcome(i);
        // The index cannot tell whether a comma is due: if list 0 is ordinary and list 1 is smart,
        // list 1 is still the first one written.
        out += first ? "{\"pname\":" : ",{\"pname\":";
        first = false;
        appendString(out, playLists[i].properties().pname);
        if (!outcome.understood) {
            out += ",\"understood\":false";
        }
        out += ",\"tracks\":[";
        for (std::size_t k = 0; k < outcome.songs.size(); ++k) {
            if (k) {
                out.push_back(',');
            }
            // outcome.songs holds positions in songs, which are turned into Track IDs here.
            appendNumber(out, songs[outcome.songs[k]]->properties().trackID);
        }
        out += "]}";
    }
    return out + "]}\n";
}

std::string importJson(const importer::ImportResult& result) {
    std::string out = "{\"added\":[";
    for (std::size_t i = 0; i < result.added.size(); ++i) {
        out += i ? ",\n" : "\n";
        appendDescription(out, result.added[i]);
    }
    out += "],\n\"skipped\":[";
    // Shared by the two loops below, which fill one array. The exchange hands out "\n" once and
    // ",\n" from then on, so the commas come out right even when skipped is empty and the first
    // element comes from notSoundFiles.
    const char* separator = "\n";
    for (const auto& path : result.skipped) {
        out += std::exchange(separator, ",\n");
        appendPathAndReason(out, path, "already in the library");
    }
    for (const auto& path : result.notSoundFiles) {
        out += std::exchange(separator, ",\n");
        appendPathAndReason(out, path, "not a kind of sound file Quavera plays");
    }
    out += "],\n\"unreadable\":[";
    for (std::size_t i = 0; i < result.unreadable.size(); ++i) {
        out += i ? ",\n" : "\n";
        appendPathAndReason(out, result.unreadable[i].path, result.unreadable[i].reason);
    }
    out += "]}\n";
    return out;
}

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
