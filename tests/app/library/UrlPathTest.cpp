/*
 * Checks how a track's location URL becomes a plain path. The host, query and fragment are dropped
 * and percent escapes are decoded. A location that is malformed or has no path gives the path of
 * the ping sound, not an error. One parameterised test runs over a table, so a new rule needs only
 * a new row.
 */
#include "app/library/UrlPath.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;

struct LocationCase {
    const char* name;
    // No location and an empty one differ: nullopt gives "/", an empty string the ping sound.
    std::optional<std::string> location;
    std::string fpath;
};

class FpathOfLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(FpathOfLocation, IsTheUrlsDecodedPath) {
    EXPECT_EQ(fpathForLocation(GetParam().location), GetParam().fpath);
}

// Taken from the library's constant, so the expected values follow it when it changes.
const std::string ping(pingSoundPath);

// Escapes are decoded once and after the URL is split: %25 becomes a percent sign, and %23 a hash
// that starts no fragment. One bad escape rejects the whole location, as do decoded bytes that are
// not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Library, FpathOfLocation,
    testing::Values(
        LocationCase{"Localhost", "file://localhost/Users/me/Music/a.mp3", "/Users/me/Music/a.mp3"},
        LocationCase{"EmptyHost", "file:///Users/me/Music/a.mp3", "/Users/me/Music/a.mp3"},
        LocationCase{"WindowsDrive", "file://localhost/C:/Music/a.mp3", "/C:/Music/a.mp3"},
        LocationCase{"WindowsShare", "file://localhost//server/share/a.mp3",
                     "//server/share/a.mp3"},
        LocationCase{"Http", "http://radio.example.com/live/stream.mp3", "/live/stream.mp3"},
        LocationCase{"HttpWithoutPath", "http://radio.example.com", ping},
        LocationCase{"NoLocation", std::nullopt, "/"},
        LocationCase{"EscapedSpace", "file://localhost/My%20Music/a%20b.mp3", "/My Music/a b.mp3"},
        LocationCase{"PlusStaysPlus", "file://localhost/Music/A+B.mp3", "/Music/A+B.mp3"},
        LocationCase{"Utf8Escapes", "file://localhost/M%C3%BAsica/Bjo%CC%88rk.m4a",
                     "/M\xC3\xBAsica/Bjo\xCC\x88rk.m4a"},
        LocationCase{"EscapedPercentAndHash", "file://localhost/100%25/%23one.mp3",
                     "/100%/#one.mp3"},
        LocationCase{"QueryAndFragmentAreNotPath", "http://h/p/a.mp3?x=1#f", "/p/a.mp3"},
        LocationCase{"TrailingSlashDropped", "file:///Music/", "/Music"},
        LocationCase{"MalformedEscape", "file://localhost/a%2.mp3", ping},
        LocationCase{"EscapeAtEnd", "file://localhost/a%", ping},
        LocationCase{"NonHexEscape", "file://localhost/a%zz.mp3", ping},
        LocationCase{"RawSpace", "file://localhost/My Music/a.mp3", ping},
        LocationCase{"RawNonAscii", "file://localhost/M\xC3\xBAsica/a.mp3", ping},
        LocationCase{"Backslash", "file://localhost/C:\\Music\\a.mp3", ping},
        LocationCase{"EscapeNotUtf8", "file://localhost/%FF.mp3", ping},
        LocationCase{"EscapedNul", "file://localhost/a%00b.mp3", ping},
        LocationCase{"Empty", std::string(), ping},
        LocationCase{"NotHierarchical", "mailto:me@example.com", ping},
        LocationCase{"RelativePath", "Music/a%20b.mp3", "Music/a b.mp3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
