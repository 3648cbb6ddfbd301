/*
 * Reads back from a file the fields that a given edit sets, in the form of another TagEdit.
 * propertiesOf opens the file with the reader for its kind and returns a PropertyMap, from which
 * snapshotTags and lyricsInFile pick values. The cover is not in that map and is fetched
 * separately by path.
 */
#include "app/tags/TagSnapshot.h"

#include "app/coverart/CoverArt.h"
#include "app/import/AudioFileKind.h"
#include "app/import/TagLibFile.h"
#include "app/import/TtaFile.h"

#include <algorithm>
#include <cstdlib>
#include <taglib/tpropertymap.h>

namespace quavera::tags {

namespace {

// Gives nullopt both when the kind cannot be told and when the file does not open. TTA files go
// through their own reader, the others through TagLib. The map is returned by value, so it
// outlives the file closed here.
std::optional<TagLib::PropertyMap> propertiesOf(const std::string& path) {
    const auto kind = importer::audioFileKindOfFile(path);
    if (!kind)
        return std::nullopt;
    if (*kind == importer::AudioFileKind::Tta) {
        const auto file = importer::TtaFile::open(path);
        return file ? std::optional(file->properties()) : std::nullopt;
    }
    const auto opened = importer::openTagLibFile(path, *kind, false);
    return opened ? std::optional(opened->file->properties()) : std::nullopt;
}

// Takes only the first of several values; a missing key reads as "".
std::string first(const TagLib::PropertyMap& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() || it->second.isEmpty() ? "" : it->second.front().to8Bit(true);
}

// atoi stops at the first character that is no digit: "3/12" gives 3, "2004-05-01" gives 2004, and
// "" gives 0.
int numberBefore(const std::string& text) {
    return std::atoi(text.c_str());
}

int numberAfterSlash(const std::string& text) {
    const auto slash = text.find('/');
    return slash == std::string::npos ? 0 : std::atoi(text.c_str() + slash + 1);
}

// A field the file lacks comes out set but empty, not unset. Applied as an edit, that erases the
// field again, which is how a newly added value is undone.
void takeText(std::optional<std::string>& into, const std::optional<std::string>& about,
              const TagLib::PropertyMap& map, const char* key) {
    if (about)
        into = first(map, key);
}

} // namespace

std::optional<TagEdit> snapshotTags(const std::string& path, const TagEdit& about) {
    const auto map = propertiesOf(path);
    if (!map)
        return std::nullopt;
    TagEdit now;
    takeText(now.title, about.title, *map, "TITLE");
    takeText(now.artist, about.artist, *map, "ARTIST");
    takeText(now.albumArtist, about.albumArtist, *map, "ALBUMARTIST");
    takeText(now.album, about.album, *map, "ALBUM");
    takeText(now.genre, about.genre, *map, "GENRE");
    takeText(now.composer, about.composer, *map, "COMPOSER");
    takeText(now.grouping, about.grouping, *map, "GROUPING");
    takeText(now.comments, about.comments, *map, "COMMENT");
    takeText(now.lyrics, about.lyrics, *map, "LYRICS");
    if (about.year)
        now.year = numberBefore(first(*map, "DATE"));
    const std::string track = first(*map, "TRACKNUMBER");
    const std::string disc = first(*map, "DISCNUMBER");
    if (about.trackNumber)
        now.trackNumber = numberBefore(track);
    // The total may stand after the slash or in its own field, and the absent one counts as 0:
    // "3/12" alone and "3" with a total of "12" both give 12.
    if (about.trackCount)
        now.trackCount = std::max(numberAfterSlash(track), numberBefore(first(*map, "TRACKTOTAL")));
    if (about.discNumber)
        now.discNumber = numberBefore(disc);
    if (about.discCount)
        now.discCount = std::max(numberAfterSlash(disc), numberBefore(first(*map, "DISCTOTAL")));
    if (about.compilation)
        now.compilation = numberBefore(first(*map, "COMPILATION")) != 0;
    if (about.cover) {
        const auto cover = coverart::embeddedCover(path);
        // No picture becomes an empty string, which as an edit means "remove the cover".
        now.cover = cover ? cover->bytes : std::string();
    }
    return now;
}

std::string lyricsInFile(const std::string& path) {
    // An unreadable file and one without lyrics give the same "".
    const auto map = propertiesOf(path);
    return map ? first(*map, "LYRICS") : std::string();
}

} // namespace quavera::tags
