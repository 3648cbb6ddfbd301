#pragma once
// The fields Get Info shows and edits, each kept under a key of the song's record. Every value
// is a text: a number without a value (0) is "", the compilation flag "1" or "".

#include "app/library/SongObj.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quavera::songinfo {

enum class InfoField {
    Name,
    Artist,
    AlbumArtist,
    Album,
    Genre,
    Year,
    TrackNumber,
    TrackCount,
    DiscNumber,
    DiscCount,
    Composer,
    Grouping,
    Comments,
    Compilation,
    Rating, // 0..100
    Lyrics,
};
inline constexpr std::size_t kInfoFieldCount = std::size_t(InfoField::Lyrics) + 1;

template <typename T> using PerField = std::array<T, kInfoFieldCount>;
using InfoValues = PerField<std::string>;
// A value per field, or none where the songs differ (or, in an edit, where nothing changes).
using MaybeValues = PerField<std::optional<std::string>>;

inline std::size_t indexOf(InfoField field) {
    return static_cast<std::size_t>(field);
}
inline InfoField fieldAt(std::size_t index) {
    return static_cast<InfoField>(index);
}

std::string_view recordKey(InfoField field);
bool isNumberField(InfoField field);

std::string infoValue(const SongProperties& song, InfoField field);
InfoValues infoValues(const SongProperties& song);
// The value as the record keeps it: a text, or a number (0 for "").
PropertyValue recordValue(InfoField field, const std::string& value);

// What several songs have in common: each field's value where all of them hold the same.
MaybeValues sharedValues(const SongList& songs);

} // namespace quavera::songinfo
