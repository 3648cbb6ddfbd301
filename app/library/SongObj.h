#pragma once
// SongObj: one track of the library. Its data is a dictionary of nine fixed keys (plus any
// other key a caller stores), kept as typed fields so that a library of 100,000 songs stays
// small. Records are shared (SongRef): the library list, the shown list and the player's
// current song refer to the same records, so a change through one is seen through all.

#include "app/library/OtherValues.h"
#include "app/library/PropertyValue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quavera {

// What the file says about a song beyond the nine keys: which song it is and how it was played.
// Kept beside the dictionary, not as keys of it, so the dictionary stays the nine keys.
struct SongHistory {
    std::uint64_t persistentID = 0;         // "Persistent ID"; 0 when the file gives none
    std::int64_t playCount = 0;             // "Play Count"
    std::int64_t skipCount = 0;             // "Skip Count"
    std::optional<std::int64_t> lastPlayed; // "Play Date UTC", seconds since 1970
    std::optional<std::int64_t> dateAdded;  // "Date Added", seconds since 1970
    bool operator==(const SongHistory&) const = default;
};

// What the file says of a song that only smart playlists' rules ask about. Kept packed beside
// the dictionary, not as keys of it.
struct SongTraits {
    // The media kind bits of a smart playlist's "Media Kind" rule (1 music, 2 movie, 4 podcast,
    // 8 audiobook, 0x20 music video, 0x40 TV show), from the file's "Podcast", "Movie",
    // "TV Show" and "Music Video" flags and an audiobook's "Kind".
    static constexpr std::uint8_t music = 0x01;
    std::int64_t dateModified = 0; // "Date Modified", seconds since 1970; 0: none
    std::int64_t lastSkipped = 0;  // "Skip Date", seconds since 1970; 0: none
    std::uint16_t bpm = 0;         // "BPM"
    std::uint8_t mediaKind = music;
    bool disabled = false; // "Disabled": the song is unchecked
    bool compilation = false;
    bool purchased = false;
    bool podcast = false;
    bool operator==(const SongTraits&) const = default;
};

// The dictionary of a song. A value stored under one of the nine keys takes that key's type
// ("name", "artist", "album", "fpath": text; "size", "time", "Track ID", "rating": number;
// "i": image); other keys keep the value as given.
class SongProperties {
public:
    struct TextRank {
        std::uint32_t ranking = 0;
        std::uint32_t rank = 0;
    };

    // What walks over many songs read (show, search, sort) comes first, next to the use
    // count that make_shared puts before the record: a walk then reads one or two cache
    // lines per song, not one per field.
    Number trackID = Number(1);
    Number time = Number(1);

private:
    mutable std::array<TextRank, 4> textRanks_{};
    mutable bool searchFoldCurrent_ = false;
    mutable std::string searchFold_;

public:
    // The nine keys, in their declared order.
    static const std::vector<std::string_view>& songKeys();

    // No value (std::monostate) for a key the dictionary does not hold.
    PropertyValue value(std::string_view key) const;
    void setValue(std::string_view key, const PropertyValue& value);
    // The nine keys, then any other keys in the order they were first stored.
    std::vector<std::string> keys() const;

    // Typed access for the hot paths (loading, search, sort, show).
    Image i;
    std::string name = "Unknown";
    std::string artist = "Unknown Artist";
    std::string album = "Unknown Album";
    std::string fpath = "/";
    Number size = Number(1.0);
    Number rating = Number(0);
    SongHistory history;
    SongTraits traits;

    // Compares the dictionaries; history and traits are not part of them.
    bool operator==(const SongProperties& other) const;

    // The library file's own keys shown by the optional columns, kept typed and under the
    // file's names ("Genre", "Year", ...; see columnKeys()). "Play Count", "Play Date UTC" and
    // "Date Added" are columns too, read from and written to history.
    static const std::vector<std::string_view>& columnKeys();
    // The text column under key, or null when key names no text column.
    const std::string* columnText(std::string_view key) const;
    // The typed field of the column under key (one of the two is set), or null when key
    // names no column of a typed field; for readers that fill fields without a PropertyValue.
    struct ColumnField {
        std::string_view key;
        std::string SongProperties::*text = nullptr;
        Number SongProperties::*number = nullptr;
    };
    static const ColumnField* columnField(std::string_view key);
    std::string genre;
    std::string composer;
    std::string albumArtist;
    std::string kind;
    std::string comments;
    Number year;
    Number trackNumber;
    Number discNumber;
    Number bitRate;
    Number sampleRate;

    // Keys beyond the nine, with their values.
    const OtherValues& otherValues() const { return others_; }

    // Every text value in its search form (searchFoldOf), each ended by '\0'. Made at the
    // first call and again after setValue; a text field written directly must be followed
    // by textsChanged().
    const std::string& searchFold() const;
    // Hints for a walk over many songs' search forms (Prefetch.h): the part of the record
    // that searchFold() reads, then, once that has arrived, the form's bytes.
    void searchFoldHeldSoon() const;
    void searchFoldBytesSoon() const;
    void textsChanged() {
        searchFoldCurrent_ = false;
        textRanks_ = {};
    }

    // The place of "name", "artist", "album" or "fpath" (field 0 to 3) in a collation of
    // many songs' texts, kept by sorting so that the next sort need not collate again.
    // ranking 0: none; textsChanged() drops them.
    TextRank& textRank(std::size_t field) const { return textRanks_[field]; }

private:
    OtherValues others_;
};

class SongObj {
public:
    // init: a record holding the nine keys with their initial values.
    SongObj() = default;
    explicit SongObj(SongProperties properties) : properties_(std::move(properties)) {}

    // The record's own dictionary (not a copy); callers write single keys into it.
    SongProperties& properties() { return properties_; }
    const SongProperties& properties() const { return properties_; }
    // Keeps a private copy of properties, unless it is the record's own dictionary.
    void setProperties(const SongProperties& properties);

    // The keyed lookup that sorting reads: "name", "artist", "album", "fpath" give the stored
    // text; "time", "size", "Track ID" the stored number; "rating" 100 minus the stored
    // rating; every other key gives no value.
    PropertyValue valueForUndefinedKey(std::string_view key) const;

    // Whether the song's file was there when last looked at (SongFiles.h looks); not part of
    // the dictionary. Only the interface thread reads or writes it.
    enum class FileState : std::uint8_t { Unknown, Present, Missing };
    FileState fileState = FileState::Unknown;

private:
    SongProperties properties_;
};

using SongRef = std::shared_ptr<SongObj>;
using SongList = std::vector<SongRef>;

} // namespace quavera
