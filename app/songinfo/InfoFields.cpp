/*
 * Converts between the song record's typed values and the texts that Get Info works with. Reading
 * goes through recordKey to the record and then to text, and recordValue makes the way back.
 * isNumberField decides which conversion applies in both directions, so the two stay matched.
 */
#include "app/songinfo/InfoFields.h"

#include <cstdlib>

namespace quavera::songinfo {

namespace {

// The cast drops any fraction, so 3.9 gives "3"; zero and negative numbers give "".
std::string numberText(const PropertyValue& value) {
    const auto n = static_cast<std::int64_t>(numberOf(value).real());
    return n > 0 ? std::to_string(n) : std::string();
}

} // namespace

std::string_view recordKey(InfoField field) {
    // Indexed by the enum's value, so the entries must follow the order of InfoField; a new field
    // needs its key at the same position.
    static constexpr PerField<std::string_view> keys = {
        key::name,      "artist",      "Album Artist", key::album,   "Genre",    "Year",
        "Track Number", "Track Count", "Disc Number",  "Disc Count", "Composer", "Grouping",
        "Comments",     "Compilation", key::rating,    "Lyrics"};
    return keys[indexOf(field)];
}

bool isNumberField(InfoField field) {
    switch (field) {
    case InfoField::Year:
    case InfoField::TrackNumber:
    case InfoField::TrackCount:
    case InfoField::DiscNumber:
    case InfoField::DiscCount:
    case InfoField::Compilation:
    case InfoField::Rating:
        return true;
    default:
        return false;
    }
}

std::string infoValue(const SongProperties& song, InfoField field) {
    const PropertyValue value = song.value(recordKey(field));
    if (isNumberField(field))
        return numberText(value);
    return textOf(value);
}

InfoValues infoValues(const SongProperties& song) {
    InfoValues values;
    for (std::size_t i = 0; i < kInfoFieldCount; ++i)
        values[i] = infoValue(song, fieldAt(i));
    return values;
}

// The number is taken from the leading digits: "12" gives 12, and "" gives 0, the record's form of
// no value.
PropertyValue recordValue(InfoField field, const std::string& value) {
    if (isNumberField(field))
        return Number(static_cast<std::int64_t>(std::atoll(value.c_str())));
    return value;
}

// Starts from the first song's values and drops each one that a later song contradicts. Years
// "1999", "1999", "2001" end as none, while a field empty in every song is shared as "". No songs
// give no values.
MaybeValues sharedValues(const SongList& songs) {
    MaybeValues shared;
    if (songs.empty())
        return shared;
    const InfoValues first = infoValues(songs.front()->properties());
    for (std::size_t i = 0; i < kInfoFieldCount; ++i)
        shared[i] = first[i];
    for (std::size_t s = 1; s < songs.size(); ++s) {
        for (std::size_t i = 0; i < kInfoFieldCount; ++i) {
            // A field once dropped is not read again for the remaining songs.
            if (shared[i] && infoValue(songs[s]->properties(), fieldAt(i)) != *shared[i])
                shared[i].reset();
        }
    }
    return shared;
}

} // namespace quavera::songinfo
