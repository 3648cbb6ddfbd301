#include "app/library/LibraryLoader.h"

#include "app/library/PersistentID.h"
#include "app/library/PlaylistTree.h"
#include "app/library/SongArena.h"
#include "app/library/UrlPath.h"
#include "platform/core/HugePageHeap.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <pwd.h>
#include <quavera/plist/MappedFile.h>
#include <quavera/plist/Reader.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quavera {

namespace {

using plist::Kind;
using plist::Reader;

enum class TrackKey {
    Name,
    Artist,
    Album,
    Location,
    TotalTime,
    Size,
    TrackID,
    Rating,
    PersistentID,
    PlayCount,
    SkipCount,
    PlayDateUTC,
    DateAdded,
    Other
};

TrackKey trackKey(std::string_view k) {
    switch (k.size()) {
    case 4:
        if (k == "Name")
            return TrackKey::Name;
        if (k == "Size")
            return TrackKey::Size;
        break;
    case 5:
        if (k == "Album")
            return TrackKey::Album;
        break;
    case 6:
        if (k == "Artist")
            return TrackKey::Artist;
        if (k == "Rating")
            return TrackKey::Rating;
        break;
    case 8:
        if (k == "Location")
            return TrackKey::Location;
        if (k == "Track ID")
            return TrackKey::TrackID;
        break;
    case 10:
        if (k == "Total Time")
            return TrackKey::TotalTime;
        if (k == "Play Count")
            return TrackKey::PlayCount;
        if (k == "Skip Count")
            return TrackKey::SkipCount;
        if (k == "Date Added")
            return TrackKey::DateAdded;
        break;
    case 13:
        if (k == "Persistent ID")
            return TrackKey::PersistentID;
        if (k == "Play Date UTC")
            return TrackKey::PlayDateUTC;
        break;
    }
    return TrackKey::Other;
}

// A text field of the file; any other type counts as missing.
void readText(Reader& r, std::string& field, std::string_view missing) {
    if (r.peek() == Kind::String) {
        r.readString(field);
    } else if (r.skipValue()) {
        field = missing;
    }
}

// A number of the file: integers and reals as they are, booleans as 1 and 0; anything else,
// and an <integer> that is not a number, counts as missing.
std::optional<Number> readNumber(Reader& r) {
    switch (r.peek()) {
    case Kind::Integer:
        if (auto v = r.readInteger()) {
            return Number(*v);
        }
        return std::nullopt;
    case Kind::Real:
        if (auto v = r.readReal()) {
            return Number(*v);
        }
        return std::nullopt;
    case Kind::True:
    case Kind::False: {
        bool b = false;
        r.readBool(b);
        return Number(std::int64_t{b ? 1 : 0});
    }
    default:
        r.skipValue();
        return std::nullopt;
    }
}

void readNumberField(Reader& r, Number& field) {
    field = readNumber(r).value_or(Number(std::int64_t{0}));
}

void readCount(Reader& r, std::int64_t& field) {
    if (r.peek() == Kind::Integer) {
        field = r.readInteger().value_or(0);
    } else {
        r.skipValue();
    }
}

void readDate(Reader& r, std::optional<std::int64_t>& field) {
    if (r.peek() == Kind::Date) {
        if (auto d = r.readDate()) {
            field = d->unixSeconds;
        }
    } else {
        r.skipValue();
    }
}

// A persistent ID that is not hexadecimal text counts as missing.
std::uint64_t readPersistentID(Reader& r, std::string& text) {
    if (r.peek() != Kind::String) {
        r.skipValue();
        return 0;
    }
    r.readString(text);
    return parsePersistentID(text).value_or(0);
}

// A key of the optional columns, read into its typed field; any other key is skipped.
void readColumnValue(Reader& r, std::string_view k, SongProperties& p) {
    const SongProperties::ColumnField* field = SongProperties::columnField(k);
    if (!field) {
        r.skipValue();
        return;
    }
    const Kind kind = r.peek();
    // The usual case, a value of the field's own type, goes straight into the field.
    if (kind == Kind::String && field->text) {
        r.readString(p.*(field->text));
        return;
    }
    if (kind == Kind::Integer && field->number) {
        if (const auto number = readNumber(r)) {
            p.*(field->number) = *number;
        }
        return;
    }
    switch (kind) {
    case Kind::String: {
        std::string text;
        r.readString(text);
        p.setValue(k, text);
        return;
    }
    case Kind::Date:
        if (const auto date = r.readDate()) {
            p.setValue(k, Number(date->unixSeconds));
        }
        return;
    default:
        if (const auto number = readNumber(r)) {
            p.setValue(k, *number);
        }
        return;
    }
}

// A flag of the file; any other type counts as false.
bool readFlag(Reader& r) {
    bool flag = false;
    if (r.peek() == Kind::True || r.peek() == Kind::False) {
        r.readBool(flag);
    } else {
        r.skipValue();
    }
    return flag;
}

// The keys smart playlists' rules ask about; false when k is none of them.
bool readTrait(Reader& r, std::string_view k, SongTraits& t) {
    static constexpr std::pair<std::string_view, std::uint8_t> kinds[] = {
        {"Movie", 0x02}, {"Podcast", 0x04}, {"Music Video", 0x20}, {"TV Show", 0x40}};
    std::optional<std::int64_t> date;
    if (k == "Disabled" || k == "Compilation" || k == "Purchased") {
        const bool flag = readFlag(r);
        (k == "Disabled" ? t.disabled : k == "Compilation" ? t.compilation : t.purchased) = flag;
        return true;
    }
    for (const auto& [key, bit] : kinds) {
        if (k == key) {
            if (readFlag(r)) {
                t.mediaKind = bit;
                t.podcast = t.podcast || bit == 0x04;
            }
            return true;
        }
    }
    if (k == "Date Modified" || k == "Skip Date") {
        readDate(r, date);
        (k == "Date Modified" ? t.dateModified : t.lastSkipped) = date.value_or(0);
        return true;
    }
    if (k == "BPM") {
        std::int64_t bpm = 0;
        readCount(r, bpm);
        t.bpm = static_cast<std::uint16_t>(std::clamp<std::int64_t>(bpm, 0, 65535));
        return true;
    }
    return false;
}

// An audiobook has no flag of its own in the file: its kind says it ("AAC audiobook",
// "Audible file").
void noteAudiobook(SongProperties& p) {
    if (p.traits.mediaKind == SongTraits::music &&
        (p.kind.find("audiobook") != std::string::npos || p.kind.starts_with("Audible"))) {
        p.traits.mediaKind = 0x08;
    }
}

// Texts a track's reading needs for a moment, kept from track to track so that reading one
// allocates only what the song keeps.
struct TrackScratch {
    std::string key;
    std::string location;
    std::string persistentID;
};

SongProperties readTrack(Reader& r, TrackScratch& scratch) {
    SongProperties p;
    p.size = p.time = p.trackID = p.rating = Number(std::int64_t{0});
    bool hasLocation = false;
    std::string& k = scratch.key;
    r.enterDict();
    while (r.nextKey(k)) {
        switch (trackKey(k)) {
        case TrackKey::Name:
            readText(r, p.name, "Unknown");
            break;
        case TrackKey::Artist:
            readText(r, p.artist, "Unknown Artist");
            break;
        case TrackKey::Album:
            readText(r, p.album, "Unknown Album");
            break;
        case TrackKey::Location:
            // A location that is not text is no URL: it gets the sound path, like a bad URL.
            hasLocation = true;
            scratch.location.clear();
            readText(r, scratch.location, "");
            break;
        case TrackKey::TotalTime:
            readNumberField(r, p.time);
            break;
        case TrackKey::Size:
            readNumberField(r, p.size);
            break;
        case TrackKey::TrackID:
            readNumberField(r, p.trackID);
            break;
        case TrackKey::Rating:
            readNumberField(r, p.rating);
            break;
        case TrackKey::PersistentID:
            p.history.persistentID = readPersistentID(r, scratch.persistentID);
            break;
        case TrackKey::PlayCount:
            readCount(r, p.history.playCount);
            break;
        case TrackKey::SkipCount:
            readCount(r, p.history.skipCount);
            break;
        case TrackKey::PlayDateUTC:
            readDate(r, p.history.lastPlayed);
            break;
        case TrackKey::DateAdded:
            readDate(r, p.history.dateAdded);
            break;
        case TrackKey::Other:
            if (!readTrait(r, k, p.traits)) {
                readColumnValue(r, k, p);
            }
            break;
        }
    }
    noteAudiobook(p);
    p.fpath = fpathForLocation(hasLocation ? std::optional<std::string_view>(scratch.location)
                                           : std::nullopt);
    return p;
}

// Songs are never merged by "Track ID"; only a repeated key of the "Tracks" dictionary
// replaces the earlier value, as in any dictionary: the later track takes the earlier one's
// place. Repeats are found after reading, through the keys' hashes.
void dropRepeatedTrackKeys(SongList& songs, const std::vector<std::string>& keys) {
    std::vector<std::pair<std::size_t, std::uint32_t>> hashes;
    hashes.reserve(keys.size());
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        hashes.emplace_back(std::hash<std::string>{}(keys[i]), i);
    }
    std::sort(hashes.begin(), hashes.end());
    std::vector<bool> dropped(songs.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < hashes.size();) {
        std::size_t j = i + 1;
        while (j < hashes.size() && hashes[j].first == hashes[i].first) {
            ++j;
        }
        // Within one hash, each key's first place takes its last track.
        for (std::size_t a = i; a < j; ++a) {
            for (std::size_t b = a + 1; b < j && !dropped[hashes[a].second]; ++b) {
                const auto first = hashes[a].second;
                const auto later = hashes[b].second;
                if (!dropped[later] && keys[first] == keys[later]) {
                    songs[first] = songs[later];
                    dropped[later] = any = true;
                }
            }
        }
        i = j;
    }
    if (any) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < songs.size(); ++i) {
            if (!dropped[i]) {
                songs[kept++] = std::move(songs[i]);
            }
        }
        songs.resize(kept);
    }
}

// The "Tracks" entries read so far: a song and its key per track dictionary.
struct TrackEntries {
    SongList songs;
    std::vector<std::string> keys;
    SongArena arena;
};

enum class EntriesEnd { DictEnd, Fault, Cancelled, AtStop, PastStop };

// Reads entries of the "Tracks" dictionary up to its end or a fault; with stopAt, up to the
// first place between two entries at or past that offset.
EntriesEnd readTrackEntries(Reader& r, TrackEntries& entries,
                            std::size_t stopAt = std::string_view::npos,
                            const std::atomic<bool>* cancelled = nullptr) {
    std::string trackKeyText;
    TrackScratch scratch;
    HugePagesForThisThreadsHeap hugePages;
    for (std::size_t read = 0;; ++read) {
        if (read % 1024 == 0) {
            hugePages.ask();
        }
        if (r.offset() >= stopAt) {
            return r.offset() == stopAt ? EntriesEnd::AtStop : EntriesEnd::PastStop;
        }
        if (cancelled && cancelled->load(std::memory_order_relaxed)) {
            return EntriesEnd::Cancelled;
        }
        if (!r.nextKey(trackKeyText)) {
            return r.ok() ? EntriesEnd::DictEnd : EntriesEnd::Fault;
        }
        if (r.peek() != Kind::Dict) {
            // Not a track dictionary: nothing to read from it.
            r.skipValue();
            continue;
        }
        entries.songs.push_back(entries.arena.make(readTrack(r, scratch)));
        entries.keys.push_back(trackKeyText);
        if (!r.ok()) {
            return EntriesEnd::Fault;
        }
    }
}

// A place just past a </dict> followed by a <key>, at or after at: where a part of the
// tracks may start. Only a guess, which the reading in parts checks; npos when none is near.
std::size_t trackBoundaryFrom(std::string_view doc, std::size_t at) {
    for (int tries = 0; tries < 1000; ++tries) {
        at = doc.find("</dict>", at);
        if (at == std::string_view::npos) {
            return at;
        }
        at += 7;
        std::size_t next = at;
        while (next < doc.size() &&
               (doc[next] == ' ' || doc[next] == '\t' || doc[next] == '\n' || doc[next] == '\r')) {
            ++next;
        }
        if (doc.substr(next, 5) == "<key>") {
            return at;
        }
    }
    return std::string_view::npos;
}

// Where the parts after the first start: evenly between from and the "Playlists" key (the
// tracks' usual end), some parts more than there are threads so that one thread's slower
// part does not keep the other waiting. None when the tracks are too short to be worth it.
std::vector<std::size_t> trackPartStarts(std::string_view doc, std::size_t from) {
    constexpr std::size_t splitFrom = std::size_t{4} << 20;
    constexpr std::size_t partsAtMost = 8;
    constexpr std::size_t partAtLeast = std::size_t{1} << 20;
    std::vector<std::size_t> starts;
    if (from >= doc.size() || doc.size() - from < splitFrom) {
        return starts;
    }
    const std::size_t halfway = from + (doc.size() - from) / 2;
    std::size_t end = doc.rfind("<key>Playlists</key>");
    if (end == std::string_view::npos || end < halfway) {
        end = doc.size();
    }
    const std::size_t parts = std::min(partsAtMost, (end - from) / partAtLeast);
    for (std::size_t j = 1; j < parts; ++j) {
        const std::size_t at = trackBoundaryFrom(doc, from + (end - from) / parts * j);
        if (at == std::string_view::npos) {
            break;
        }
        if (starts.empty() || at > starts.back()) {
            starts.push_back(at);
        }
    }
    return starts;
}

// Reads the "Tracks" dictionary in parts, each from one of starts (those ahead of the reader)
// to the next, taken in turn by two threads. Each part after the first assumed that the one
// before it arrives at its start between two tracks; parts are kept in order for as long as
// each arrives exactly there, and the reading goes on from where the last kept part stopped,
// fault included, exactly as one reader would have.
bool readTracks(Reader& r, SongList& songs, const std::vector<std::size_t>& starts,
                std::size_t* partsKept) {
    struct Part {
        explicit Part(Reader from) : reader(std::move(from)) {}
        Reader reader;
        std::size_t stopAt = std::string_view::npos;
        TrackEntries entries;
        EntriesEnd end = EntriesEnd::PastStop;
    };
    r.enterDict();
    std::vector<Part> parts;
    parts.emplace_back(r);
    if (r.ok()) {
        std::size_t lastStart = r.offset();
        for (const std::size_t start : starts) {
            if (start > lastStart) {
                parts.back().stopAt = start;
                parts.emplace_back(r.resumedAt(start));
                lastStart = start;
            }
        }
    }
    const std::size_t count = parts.size();
    if (count > 1) {
        std::vector<std::atomic<bool>> cancelled(count);
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i = next++; i < count; i = next++) {
                Part& part = parts[i];
                part.end = readTrackEntries(part.reader, part.entries, part.stopAt, &cancelled[i]);
                // The parts after one that missed its end are of no use.
                if (i + 1 < count && part.end != EntriesEnd::AtStop) {
                    for (std::size_t later = i + 1; later < count; ++later) {
                        cancelled[later] = true;
                    }
                }
            }
        };
        auto helper = std::async(std::launch::async, work);
        work();
        helper.get();
    }
    std::size_t last = 0;
    while (last + 1 < count && parts[last].end == EntriesEnd::AtStop) {
        ++last;
    }
    if (partsKept) {
        *partsKept = last + 1;
    }
    TrackEntries kept = std::move(parts[0].entries);
    for (std::size_t i = 1; i <= last; ++i) {
        TrackEntries& part = parts[i].entries;
        kept.songs.insert(kept.songs.end(), std::make_move_iterator(part.songs.begin()),
                          std::make_move_iterator(part.songs.end()));
        kept.keys.insert(kept.keys.end(), std::make_move_iterator(part.keys.begin()),
                         std::make_move_iterator(part.keys.end()));
    }
    if (count > 1) {
        r = std::move(parts[last].reader);
    }
    if (count == 1 || parts[last].end == EntriesEnd::PastStop) {
        readTrackEntries(r, kept);
    }
    if (!r.ok()) {
        return false;
    }
    songs = std::move(kept.songs);
    dropRepeatedTrackKeys(songs, kept.keys);
    return true;
}

std::optional<Number> readTrackIDOfItem(Reader& r) {
    if (r.peek() == Kind::String) {
        // A number written as text reads as the number at its start.
        std::string text;
        r.readString(text);
        return numberOf(PropertyValue(text));
    }
    return readNumber(r);
}

TrackItems readItems(Reader& r) {
    TrackItems items;
    std::string k;
    r.enterArray();
    while (r.nextElement()) {
        TrackItem item;
        if (r.peek() == Kind::Dict) {
            r.enterDict();
            while (r.nextKey(k)) {
                if (k == "Track ID") {
                    item.trackID = readTrackIDOfItem(r);
                } else {
                    r.skipValue();
                }
            }
        } else {
            // An item that is not a dictionary holds no "Track ID": it reads as 0.
            r.skipValue();
        }
        items.push_back(item);
    }
    return items;
}

// The keys that place a playlist in the source list's tree and mark its kind.
struct PlaylistPlace {
    bool folder = false;
    bool smart = false;
    bool visible = true;
    std::uint64_t persistentID = 0;
    std::uint64_t parentPersistentID = 0;
    std::optional<std::vector<std::uint8_t>> smartInfo;
    std::optional<std::vector<std::uint8_t>> smartCriteria;
};

// A smart playlist's blob, kept only to be written back.
void readBlob(Reader& r, std::optional<std::vector<std::uint8_t>>& blob) {
    blob.reset();
    if (r.peek() != Kind::Data) {
        r.skipValue();
    } else if (auto data = r.readData()) {
        blob = std::move(data->bytes);
    }
}

// True when k is one of those keys (its value then read into place).
bool readPlaylistPlace(Reader& r, std::string_view k, PlaylistPlace& place) {
    if (k == "Folder" || k == "Visible") {
        bool flag = k == "Visible";
        if (r.peek() == Kind::True || r.peek() == Kind::False) {
            r.readBool(flag);
        } else {
            r.skipValue();
        }
        (k == "Folder" ? place.folder : place.visible) = flag;
    } else if (k == "Smart Info") {
        // Its presence marks a smart playlist; the rules themselves are not read.
        place.smart = true;
        readBlob(r, place.smartInfo);
    } else if (k == "Smart Criteria") {
        readBlob(r, place.smartCriteria);
    } else if (k == "Playlist Persistent ID" || k == "Parent Persistent ID") {
        std::string text;
        (k == "Playlist Persistent ID" ? place.persistentID : place.parentPersistentID) =
            readPersistentID(r, text);
    } else {
        return false;
    }
    return true;
}

const char* imageFor(bool master, const PlaylistPlace& place) {
    if (master) {
        return image::library.data();
    }
    if (place.folder) {
        return image::folder.data();
    }
    return place.smart ? image::smartPlaylist.data() : image::playlist.data();
}

void readPlaylist(Reader& r, std::vector<PlayList>& lists) {
    bool master = false;
    PlaylistPlace place;
    std::optional<std::string> name;
    std::optional<TrackItems> items;
    std::string k;
    r.enterDict();
    while (r.nextKey(k)) {
        if (k == "Master") {
            // Its presence alone marks the library's own playlist, whatever its value.
            master = true;
            r.skipValue();
        } else if (k == "Name") {
            name.reset();
            if (r.peek() == Kind::String) {
                r.readString(name.emplace());
            } else {
                r.skipValue();
            }
        } else if (k == "Playlist Items") {
            items.reset();
            if (r.peek() == Kind::Array) {
                items = readItems(r);
            } else {
                r.skipValue();
            }
        } else if (!readPlaylistPlace(r, k, place)) {
            r.skipValue();
        }
    }
    // Folders, smart playlists and the library of no songs may be empty, which the file
    // writes as no items at all.
    if (!items && (place.folder || place.smart || master)) {
        items.emplace();
    }
    // iTunes marks its own library playlist invisible in every file it writes: that only
    // keeps it out of its list of playlists, where it has a row of its own.
    if (!r.ok() || !name || !items || (!place.visible && !master)) {
        return;
    }
    PlayListProperties p;
    p.img = Image{imageFor(master, place)};
    p.pname = std::move(*name);
    p.entries = std::move(*items);
    p.folder = place.folder;
    p.smart = place.smart;
    p.persistentID = place.persistentID;
    p.parentPersistentID = place.parentPersistentID;
    p.smartInfo = std::move(place.smartInfo);
    p.smartCriteria = std::move(place.smartCriteria);
    lists.emplace_back(std::move(p));
}

// The library's own playlist is the source list's first row, wherever the file has it, and
// no folder holds it.
void putLibraryPlaylistFirst(std::vector<PlayList>& lists) {
    PlayList* library = libraryPlaylist(lists);
    if (!library) {
        return;
    }
    library->properties().parentPersistentID = 0;
    const auto at = lists.begin() + (library - lists.data());
    std::rotate(lists.begin(), at, at + 1);
}

bool readPlaylists(Reader& r, std::vector<PlayList>& lists) {
    r.enterArray();
    while (r.nextElement()) {
        if (r.peek() == Kind::Dict) {
            readPlaylist(r, lists);
        } else {
            r.skipValue();
        }
    }
    putLibraryPlaylistFirst(lists);
    arrangeAsTree(lists);
    return r.ok();
}

LibraryContent failure(LoadStatus status, LoadFault fault) {
    LibraryContent content;
    content.status = status;
    content.fault = std::move(fault);
    return content;
}

LibraryContent malformed(const Reader& r) {
    const plist::TextPosition at = r.errorPosition();
    return failure(LoadStatus::Malformed, {r.error(), 0, at.line, at.column});
}

LoadFault unreadable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {std::strerror(errno), errno};
    }
    if (S_ISDIR(info.st_mode)) {
        return {std::strerror(EISDIR), EISDIR};
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {std::strerror(errno), errno};
    }
    ::close(fd);
    return {"the file cannot be read", EIO};
}

} // namespace

LibraryContent readLibrary(std::string_view bytes) {
    return readLibrary(bytes, TracksSplit::evenly());
}

LibraryContent readLibrary(std::string_view bytes, TracksSplit split) {
    Reader r(bytes);
    if (!r.start()) {
        return malformed(r);
    }
    if (r.peek() != Kind::Dict) {
        const bool wellFormed = r.skipValue() && r.finish();
        return wellFormed ? failure(LoadStatus::NotADictionary,
                                    {"it is a property list, but not a library (its root is not "
                                     "a dictionary)"})
                          : malformed(r);
    }
    LibraryContent content;
    std::string k;
    r.enterDict();
    while (r.nextKey(k)) {
        if (k == "Tracks") {
            content.fullArray.clear();
            if (r.peek() == Kind::Dict) {
                readTracks(r, content.fullArray,
                           split.automatic ? trackPartStarts(bytes, r.offset()) : split.at,
                           split.partsKept);
            } else {
                r.skipValue();
            }
        } else if (k == "Music Folder") {
            content.musicFolder.reset();
            if (r.peek() == Kind::String) {
                r.readString(content.musicFolder.emplace());
            } else {
                r.skipValue();
            }
        } else if (k == "Library Persistent ID") {
            content.libraryPersistentID.reset();
            if (r.peek() == Kind::String) {
                r.readString(content.libraryPersistentID.emplace());
            } else {
                r.skipValue();
            }
        } else if (k == "Playlists") {
            content.playLists.clear();
            if (r.peek() == Kind::Array) {
                readPlaylists(r, content.playLists);
            } else {
                r.skipValue();
            }
        } else {
            r.skipValue();
        }
    }
    if (!r.ok() || !r.finish()) {
        return malformed(r);
    }
    return content;
}

LibraryContent readLibraryFile(const std::string& path) {
    auto file = plist::MappedFile::open(path);
    if (!file) {
        return failure(LoadStatus::Unreadable, unreadable(path));
    }
    return readLibrary(file->bytes());
}

std::string expandTilde(std::string_view path) {
    if (!path.starts_with('~')) {
        return std::string(path);
    }
    const std::size_t slash = path.find('/');
    const std::string_view user =
        path.substr(1, slash == std::string_view::npos ? path.npos : slash - 1);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    std::string home;
    if (user.empty()) {
        if (const char* env = std::getenv("HOME"); env && *env) {
            home = env;
        } else if (const passwd* pw = ::getpwuid(::getuid())) {
            home = pw->pw_dir;
        }
    } else if (const passwd* pw = ::getpwnam(std::string(user).c_str())) {
        home = pw->pw_dir;
    }
    if (home.empty()) {
        return std::string(path);
    }
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home + std::string(rest);
}

} // namespace quavera
