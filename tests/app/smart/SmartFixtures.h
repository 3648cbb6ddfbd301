#pragma once
// Rules built by hand for tests, and generated libraries whose smart playlists' snapshots are
// computed by the tests' own reading of the rules, apart from the evaluator.

#include "app/smart/SmartRules.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quavera::smart::test {

Rule textRule(std::uint32_t field, std::uint32_t act, std::u16string text);
Rule numberRule(std::uint32_t field, std::uint32_t act, Operand from, Operand to = {});
Rule groupRule(RuleList list);
RuleList listOf(std::vector<Rule> rules, Conjunction conjunction = Conjunction::All);

// A song of a generated library, as the tests see it.
struct GenSong {
    std::int64_t id = 0;
    std::string name;
    std::string artist;
    std::string genre;
    int rating = 0;
    int plays = 0;
    std::optional<std::int64_t> lastPlayed; // seconds since 1970
    std::int64_t added = 0;
    int year = 0;
    bool disabled = false;
    bool compilation = false;
    std::string kindFlag; // "", "Podcast", "Music Video", "Movie"
    std::int64_t timeMs = 0;
    std::int64_t size = 0;
};

// count songs drawn from seed, with distinct play counts and dates so that every order is
// strict.
std::vector<GenSong> generateSongs(int count, unsigned seed, std::int64_t now);

struct GenPlaylist {
    std::string name;
    std::uint64_t persistentID = 0;
    std::vector<std::int64_t> items;
    // Smart when set: the blobs written as they are.
    std::optional<std::vector<std::uint8_t>> info;
    std::optional<std::vector<std::uint8_t>> criteria;
    bool folder = false;
    std::uint64_t parent = 0;
};

GenPlaylist smartPlaylist(std::string name, std::uint64_t persistentID, const SmartRules& rules,
                          std::vector<std::int64_t> snapshot);

// The "Smart Info" and "Smart Criteria" keys of a playlist holding rules, as XML.
std::string smartKeys(const SmartRules& rules);

// The library file: tracks, the library's own playlist as iTunes writes it, then playlists.
std::string libraryXml(const std::vector<GenSong>& songs, const std::vector<GenPlaylist>& lists);

// The Track IDs of the songs pick keeps, in the songs' order.
std::vector<std::int64_t> idsWhere(const std::vector<GenSong>& songs,
                                   const std::function<bool(const GenSong&)>& pick);

// The smart playlists of the real libraries' test file, as iTunes wrote them.
struct RealPlaylist {
    std::string name;
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> criteria;
};

const std::vector<RealPlaylist>& realPlaylists();

} // namespace quavera::smart::test
