#pragma once
// The "fpath" of a track: the path of its "Location" URL.

#include <optional>
#include <string>
#include <string_view>

namespace quavera {

// The sound played in place of a track whose location gives no path.
inline constexpr std::string_view pingSoundPath = "/System/Library/Sounds/Ping.aiff";

// The path of url with percent escapes decoded as UTF-8 and a trailing "/" dropped, as a
// URL object's path gives it: "" when the URL has no path, nothing when the string is not a
// well-formed URL (a character URLs may not hold, a malformed escape, escapes that do not
// decode to UTF-8, an escaped NUL).
std::optional<std::string> urlPath(std::string_view url);

// "fpath" of a track: "/" without a location, the location's path otherwise, and
// pingSoundPath when the location is not a well-formed URL or has an empty path.
std::string fpathForLocation(std::optional<std::string_view> location);

} // namespace quavera
