#pragma once
// Decoding of element contents: entities, UTF-8, numbers, dates and base64.

#include "quavera/plist/Utf8.h"
#include "quavera/plist/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quavera::plist::detail {

// Appends the UTF-8 form of a code point; false for surrogates, 0 and values past U+10FFFF.
bool appendCodePoint(std::string& out, std::uint32_t cp);

// Decodes the entity or character reference that starts at text[0] == '&'. Appends its
// text and returns the length consumed, or 0 when it is not a known, well-formed reference.
std::size_t decodeReference(std::string_view text, std::string& out);

using plist::isValidUtf8;

std::optional<std::int64_t> parseInteger(std::string_view text);
std::optional<double> parseReal(std::string_view text);
std::optional<Date> parseDate(std::string_view text);
std::optional<Data> parseBase64(std::string_view text);

std::string formatDate(Date date);
std::string encodeBase64(const Data& data);

} // namespace quavera::plist::detail
