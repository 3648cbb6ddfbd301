#pragma once
// The value of a song that a rule's field compares: a text, a number, a date or a flag, as the
// library's song record holds it.

#include "app/library/SongObj.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quavera::smart {

// Null when the field is no text field the song record keeps.
const std::string* songText(const SongProperties& p, std::uint32_t field);
// Numbers, flags (0 or 1), media kind bits, ratings; dates in seconds since 1970. Nothing when
// the song has no such value (a date never set) or the record keeps none for the field.
std::optional<std::int64_t> songNumber(const SongProperties& p, std::uint32_t field);
// Whether the song record keeps a value for the field at all.
bool songKeeps(std::uint32_t field);

} // namespace quavera::smart
