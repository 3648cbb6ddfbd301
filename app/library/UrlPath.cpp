/*
 * Turns a track's location URL into a plain file path. The text is first split by position into
 * scheme, authority and path, then the whole URL is checked, and only then are the path's escapes
 * decoded. That order matters: the decoder reads two hex digits after each '%' without testing
 * them again, and an escaped "%3F" stays part of the path instead of starting a query.
 * fpathForLocation puts a fallback path in place of a missing or unusable result.
 */
#include "app/library/UrlPath.h"

#include <array>
#include <cstdint>
#include <quavera/plist/Utf8.h>

namespace quavera {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters a URL may hold literally (RFC 3986 unreserved and reserved, '%' checked apart).
// Brackets belong only to a host literal.
constexpr std::array<bool, 256> urlChars() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[static_cast<std::size_t>(c)] =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    for (const char c : std::string_view("-._~:/?#@!$&'()*+,;=")) {
        // The unsigned cast keeps a byte of 0x80 or more from becoming a negative index. Such
        // bytes stay false in the table, so non-ASCII text must arrive percent-escaped.
        t[static_cast<unsigned char>(c)] = true;
    }
    return t;
}

bool isUrlChar(char c, bool inAuthority) {
    static constexpr auto table = urlChars();
    return table[static_cast<unsigned char>(c)] || (inAuthority && (c == '[' || c == ']'));
}

// The length of the scheme ("file", "http") before its ':', or 0 when url has none.
std::size_t schemeLength(std::string_view url) {
    if (url.empty() || !isAlpha(url[0])) {
        return 0;
    }
    std::size_t i = 1;
    while (i < url.size() && (isAlpha(url[i]) || isDigit(url[i]) || url[i] == '+' ||
                              url[i] == '-' || url[i] == '.')) {
        ++i;
    }
    return i < url.size() && url[i] == ':' ? i : 0;
}

bool wellFormed(std::string_view url, std::size_t authorityBegin, std::size_t authorityEnd) {
    bool fragment = false;
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '%') {
            // An escape needs two more characters: in "a%2" the '%' is at 1 and 1 + 2 reaches the
            // size 3, so it fails before any read past the end.
            if (i + 2 >= url.size() || hexValue(url[i + 1]) < 0 || hexValue(url[i + 2]) < 0) {
                return false;
            }
            i += 2;
            continue;
        }
        if (c == '#') {
            if (fragment) {
                return false;
            }
            fragment = true;
            continue;
        }
        if (!isUrlChar(c, i >= authorityBegin && i < authorityEnd)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> urlPath(std::string_view url) {
    const std::size_t scheme = schemeLength(url);
    const std::size_t afterScheme = scheme ? scheme + 1 : 0;
    std::string_view rest = url.substr(afterScheme);
    std::size_t authorityBegin = 0;
    std::size_t authorityEnd = 0;
    std::size_t pathBegin = afterScheme;
    if (rest.starts_with("//")) {
        authorityBegin = afterScheme + 2;
        authorityEnd = url.find_first_of("/?#", authorityBegin);
        if (authorityEnd == std::string_view::npos) {
            authorityEnd = url.size();
        }
        pathBegin = authorityEnd;
    }
    if (!wellFormed(url, authorityBegin, authorityEnd)) {
        return std::nullopt;
    }
    std::size_t pathEnd = url.find_first_of("?#", pathBegin);
    if (pathEnd == std::string_view::npos) {
        pathEnd = url.size();
    }
    const std::string_view raw = url.substr(pathBegin, pathEnd - pathBegin);
    // A URL with a scheme whose remainder is not hierarchical ("mailto:x") has no path.
    if (scheme && !raw.starts_with('/') && authorityBegin == 0) {
        return std::string();
    }
    std::string path;
    path.reserve(raw.size());
    std::size_t run = 0;
    // Copies the literal run before each escape, then the decoded byte: "%20" gives 2 * 16 + 0 =
    // 32, a space.
    for (std::size_t i = raw.find('%'); i != std::string_view::npos; i = raw.find('%', run)) {
        path.append(raw, run, i - run);
        const char byte = static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
        if (byte == '\0') {
            return std::nullopt;
        }
        path.push_back(byte);
        run = i + 3;
    }
    path.append(raw, run);
    // Checked on the finished path because one character may span several escapes, as "%C3%A9"
    // does.
    if (!plist::isValidUtf8(path)) {
        return std::nullopt;
    }
    // Drops every trailing slash, decoded ones included, but keeps a lone "/" for the root.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string fpathForLocation(std::optional<std::string_view> location) {
    if (!location) {
        return "/";
    }
    auto path = urlPath(*location);
    if (!path || path->empty()) {
        return std::string(pingSoundPath);
    }
    return std::move(*path);
}

} // namespace quavera
