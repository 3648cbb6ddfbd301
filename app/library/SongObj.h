#pragma once
// SongObj: one track of the library. Its data is a dictionary of nine fixed keys (plus any
// other key a caller stores), kept as typed fields so that a library of 100,000 songs stays
// small. Records are shared (SongRef): the library list, the shown list and the player's
// current song refer to the same records, so a change through one is seen through all.

#include "app/library/OtherValues.h"
#include "app/library/PropertyValue.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quavera {

// The dictionary of a song. A value stored under one of the nine keys takes that key's type
// ("name", "artist", "album", "fpath": text; "size", "time", "Track ID", "rating": number;
// "i": image); other keys keep the value as given.
class SongProperties {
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
    Number time = Number(1);
    Number trackID = Number(1);
    Number rating = Number(0);

    bool operator==(const SongProperties& other) const;

    // The library file's own keys shown by the optional columns, kept typed and under the
    // file's names ("Genre", "Play Date UTC", ...; see columnKeys()). Dates are seconds
    // since 1970 UTC, 0 for none.
    static const std::vector<std::string_view>& columnKeys();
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
    Number playCount;
    Number playDateUTC;
    Number dateAdded;

    // Keys beyond the nine, with their values.
    const OtherValues& otherValues() const { return others_; }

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
    // text; "rating" gives 100 minus the stored rating; every other key gives no value.
    PropertyValue valueForUndefinedKey(std::string_view key) const;

private:
    SongProperties properties_;
};

using SongRef = std::shared_ptr<SongObj>;
using SongList = std::vector<SongRef>;

} // namespace quavera
