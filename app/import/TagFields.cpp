/*
 * Translates tag texts into a SongDescription, whichever library read them. describePropertyTags
 * and describeFfmpegTags take a lookup in which an empty text means absent; they differ in their
 * key names and share the helpers that choose and parse values. Both assign their fields outright,
 * so they belong on a fresh description, and fillGaps can then merge it into another without
 * overwriting.
 */
#include "app/import/TagFields.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace quavera::importer {

namespace {

// Keys are listed in order of preference, since the first non-empty text ends the search.
std::string firstOf(const TagLookup& text, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        std::string value = text(key);
        if (!value.empty())
            return value;
    }
    return {};
}

void describeLoudness(const TagLookup& text, SongDescription& song) {
    song.replayGainTrackGain = text("REPLAYGAIN_TRACK_GAIN");
    song.replayGainTrackPeak = text("REPLAYGAIN_TRACK_PEAK");
    song.replayGainAlbumGain = text("REPLAYGAIN_ALBUM_GAIN");
    song.replayGainAlbumPeak = text("REPLAYGAIN_ALBUM_PEAK");
    song.r128TrackGain = text("R128_TRACK_GAIN");
    song.r128AlbumGain = text("R128_ALBUM_GAIN");
}

template <typename T> void fill(const T& from, T& into) {
    // T{} is an empty text, 0 or false, the values that stand for absent; a flag that is true on
    // either side therefore ends up true.
    if (into == T{})
        into = from;
}

} // namespace

void fillGaps(const SongDescription& from, SongDescription& into) {
    // Each list holds member pointers of one type, hence the separate loops. Stream facts,
    // loudness, rating and play count are not merged.
    for (auto field :
         {&SongDescription::title, &SongDescription::artist, &SongDescription::album,
          &SongDescription::albumArtist, &SongDescription::composer, &SongDescription::genre,
          &SongDescription::comments, &SongDescription::grouping})
        fill(from.*field, into.*field);
    for (auto field : {&SongDescription::year, &SongDescription::trackNumber,
                       &SongDescription::discNumber, &SongDescription::bpm})
        fill(from.*field, into.*field);
    fill(from.compilation, into.compilation);
}

std::string trimmedField(std::string text) {
    // The explicit length keeps the zero byte in the set, where a plain C string would end.
    // Leading spaces stay; a text of padding alone gives npos and is emptied.
    const auto last = text.find_last_not_of(std::string(" \0", 2));
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

int leadingNumber(const std::string& value) {
    // strtol stops at the first character that is not part of a number, so "3/12" gives 3 and
    // "2004-05-01" gives 2004. Text without a number gives 0, as do negatives and values from
    // 100000 up, including an overflow, which strtol caps at LONG_MAX.
    const long n = std::strtol(value.c_str(), nullptr, 10);
    return n > 0 && n < 100000 ? static_cast<int>(n) : 0;
}

int ratingFromText(const std::string& value) {
    const int n = leadingNumber(value);
    // "4" gives 80, while "80" stays 80 and "150" is capped at 100.
    if (n <= 5)
        return n * 20; // stars
    return std::min(n, 100);
}

int ratingFromPopularimeter(int value) {
    if (value <= 0)
        return 0;
    // Adding 127, half of 255, rounds to the nearest: 196 gives 19727 / 255 = 77, where plain
    // division would give 76.
    return (std::min(value, 255) * 100 + 127) / 255;
}

bool isSetFlag(const std::string& value) {
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "1" || lower == "true" || lower == "yes";
}

void describePropertyTags(const TagLookup& text, SongDescription& song) {
    song.title = text("TITLE");
    song.artist = text("ARTIST");
    song.album = text("ALBUM");
    // FFmpeg writes an APEv2 tag's album artist as "album_artist".
    song.albumArtist = firstOf(text, {"ALBUMARTIST", "ALBUM_ARTIST", "ALBUM ARTIST"});
    song.composer = text("COMPOSER");
    song.genre = text("GENRE");
    // Where FFmpeg puts a Vorbis comment's, in DESCRIPTION.
    song.comments = firstOf(text, {"COMMENT", "DESCRIPTION"});
    // iTunes writes grouping to GRP1 (GROUPING), older taggers to TIT1, which TagLib names
    // WORK (CONTENTGROUP in the frames read after a damaged one).
    song.grouping = firstOf(text, {"GROUPING", "CONTENTGROUP", "WORK"});
    // The original date serves only when the tag has neither DATE nor YEAR.
    song.year = leadingNumber(firstOf(text, {"DATE", "YEAR", "ORIGINALDATE"}));
    song.trackNumber = leadingNumber(text("TRACKNUMBER"));
    song.discNumber = leadingNumber(text("DISCNUMBER"));
    song.bpm = leadingNumber(text("BPM"));
    // ID3v2's iTunes frame TCMP has no property name in TagLib.
    song.compilation = isSetFlag(firstOf(text, {"COMPILATION", "TCMP"}));
    describeLoudness(text, song);
    song.rating = ratingFromText(text("RATING"));
    song.playCount = leadingNumber(text("PLAYCOUNT"));
    // MP4 keeps it in a free-form item, ID3v2 in a comment described "iTunNORM".
    song.iTunNORM = firstOf(text, {"ITUNNORM", "COMMENT:ITUNNORM"});
}

// Rating and play count keep the values song came with, unlike in describePropertyTags. Raw frame
// names such as "TIT1" stand behind the common names as a fallback.
void describeFfmpegTags(const TagLookup& text, SongDescription& song) {
    song.title = text("title");
    song.artist = text("artist");
    song.album = text("album");
    song.albumArtist = firstOf(text, {"album_artist", "albumartist", "album artist"});
    song.composer = text("composer");
    song.genre = text("genre");
    song.comments = firstOf(text, {"comment", "description"});
    song.grouping = firstOf(text, {"grouping", "TIT1", "GRP1"});
    song.year = leadingNumber(firstOf(text, {"date", "year", "TYER", "TDRC"}));
    song.trackNumber = leadingNumber(firstOf(text, {"track", "tracknumber"}));
    song.discNumber = leadingNumber(firstOf(text, {"disc", "discnumber"}));
    song.bpm = leadingNumber(firstOf(text, {"bpm", "TBPM", "tmpo"}));
    song.compilation = isSetFlag(firstOf(text, {"compilation", "TCMP", "cpil"}));
    describeLoudness(text, song);
    song.iTunNORM = text("iTunNORM");
}

} // namespace quavera::importer
