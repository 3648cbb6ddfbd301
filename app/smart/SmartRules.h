#pragma once
// The rules of an iTunes smart playlist, as its "Smart Criteria" and "Smart Info" blobs hold
// them. Every byte the blobs carry is kept, the ones whose meaning is unknown too, so that
// writing the rules gives the same blobs back.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quavera::smart {

// Field ids of a rule.
namespace field {
constexpr std::uint32_t group = 0x00; // a nested group: its data is a whole rule list
constexpr std::uint32_t name = 0x02;
constexpr std::uint32_t album = 0x03;
constexpr std::uint32_t artist = 0x04;
constexpr std::uint32_t bitRate = 0x05;
constexpr std::uint32_t sampleRate = 0x06;
constexpr std::uint32_t year = 0x07;
constexpr std::uint32_t genre = 0x08;
constexpr std::uint32_t kind = 0x09;
constexpr std::uint32_t dateModified = 0x0a;
constexpr std::uint32_t trackNumber = 0x0b;
constexpr std::uint32_t size = 0x0c;
constexpr std::uint32_t time = 0x0d; // milliseconds
constexpr std::uint32_t comments = 0x0e;
constexpr std::uint32_t dateAdded = 0x10;
constexpr std::uint32_t composer = 0x12;
constexpr std::uint32_t plays = 0x16;
constexpr std::uint32_t lastPlayed = 0x17;
constexpr std::uint32_t discNumber = 0x18;
constexpr std::uint32_t rating = 0x19; // 0 to 100
constexpr std::uint32_t checked = 0x1d;
constexpr std::uint32_t compilation = 0x1f;
constexpr std::uint32_t bpm = 0x23;
constexpr std::uint32_t grouping = 0x27;
constexpr std::uint32_t playlist = 0x28; // from value: the other playlist's persistent ID
constexpr std::uint32_t purchased = 0x29;
constexpr std::uint32_t podcast = 0x39;
constexpr std::uint32_t mediaKind = 0x3c; // a bit mask, see mediaKind below
constexpr std::uint32_t skips = 0x44;
constexpr std::uint32_t lastSkipped = 0x45;
constexpr std::uint32_t albumArtist = 0x47;
constexpr std::uint32_t sortName = 0x4e;
constexpr std::uint32_t sortAlbum = 0x4f;
constexpr std::uint32_t sortArtist = 0x50;
constexpr std::uint32_t sortAlbumArtist = 0x51;
constexpr std::uint32_t sortComposer = 0x52;
constexpr std::uint32_t sortShow = 0x53;
} // namespace field

// The bits of the media kind mask.
namespace mediaKind {
constexpr std::uint64_t music = 0x01;
constexpr std::uint64_t movie = 0x02;
constexpr std::uint64_t podcast = 0x04;
constexpr std::uint64_t audiobook = 0x08;
constexpr std::uint64_t musicVideo = 0x20;
constexpr std::uint64_t tvShow = 0x40;
} // namespace mediaKind

// An action: the high byte holds the flags, the rest the operator.
namespace action {
constexpr std::uint32_t stringFlag = 0x01000000;
constexpr std::uint32_t negatedFlag = 0x02000000;
constexpr std::uint32_t flagMask = 0xff000000;
constexpr std::uint32_t is = 0x001;
constexpr std::uint32_t contains = 0x002;
constexpr std::uint32_t startsWith = 0x004;
constexpr std::uint32_t endsWith = 0x008;
constexpr std::uint32_t greaterThan = 0x010;
constexpr std::uint32_t lessThan = 0x040;
constexpr std::uint32_t inRange = 0x100;
constexpr std::uint32_t inTheLast = 0x200;
constexpr std::uint32_t bitAnd = 0x400;

constexpr std::uint32_t operatorOf(std::uint32_t a) {
    return a & ~flagMask;
}
constexpr bool isString(std::uint32_t a) {
    return (a & stringFlag) != 0;
}
constexpr bool isNegated(std::uint32_t a) {
    return (a & negatedFlag) != 0;
}
} // namespace action

// value + date × units is the compared value. value == now stands for the moment of
// evaluation: "in the last 3 weeks" is now + (−3) × 604800 s.
struct Operand {
    static constexpr std::uint64_t now = 0x2DAE2DAE2DAE2DAEull;
    std::uint64_t value = 0;
    std::int64_t date = 0;
    std::uint64_t units = 1;
    bool operator==(const Operand&) const = default;
};

namespace units {
constexpr std::uint64_t day = 86400;
constexpr std::uint64_t week = 604800;
constexpr std::uint64_t month = 2628000;
} // namespace units

// The seconds from 1904-01-01 (Mac dates) to 1970-01-01.
constexpr std::int64_t macEpochOffset = 2082844800;

struct RuleList;

struct Rule {
    std::uint32_t field = 0;
    std::uint32_t action = action::is;
    // The 44 bytes between the action and the data length; byte 0 is 1 on a nested group.
    std::array<std::uint8_t, 44> middle{};
    // One of these, by the field and the action: a nested group (field 0), a text (string
    // action, UTF-16 as the blob has it), or two operands.
    std::vector<RuleList> group; // one list for a nested group, none otherwise
    std::u16string text;
    Operand from;
    Operand to;
    std::array<std::uint8_t, 20> tail{}; // the unknown end of the operands
    bool operator==(const Rule&) const = default;

    bool isGroup() const { return field == field::group; }
    bool hasText() const { return !isGroup() && action::isString(action); }
};

enum class Conjunction : std::uint32_t { All = 0, Any = 1 };

// A "Smart Criteria" block: the top level or a nested group.
struct RuleList {
    std::uint32_t version = 0x00010001;
    Conjunction conjunction = Conjunction::All;
    std::array<std::uint8_t, 120> reserved{};
    std::vector<Rule> rules;
    bool operator==(const RuleList&) const = default;
};

enum class LimitUnit : std::uint8_t { Minutes = 1, MB = 2, Items = 3, Hours = 4, GB = 5 };

// What a limit keeps first.
namespace selectedBy {
constexpr std::uint32_t lowestRating = 0x01;
constexpr std::uint32_t random = 0x02;
constexpr std::uint32_t name = 0x05;
constexpr std::uint32_t album = 0x06;
constexpr std::uint32_t artist = 0x07;
constexpr std::uint32_t genre = 0x09;
constexpr std::uint32_t recentlyAdded = 0x15;
constexpr std::uint32_t mostOftenPlayed = 0x19;
constexpr std::uint32_t recentlyPlayed = 0x1a;
constexpr std::uint32_t highestRating = 0x1c;
} // namespace selectedBy

// "Smart Info": the switches and the limit.
struct SmartInfo {
    bool liveUpdating = true;
    bool rulesEnabled = true;
    bool limitEnabled = false;
    LimitUnit limitUnit = LimitUnit::Items;
    std::uint32_t selectedBy = selectedBy::random;
    std::uint32_t limitValue = 25;
    bool matchOnlyChecked = false;
    // 1 turns the order of "selected by" round: least played, least recently added, ...
    bool reversed = false;
    // Bytes 14 to the end, unknown, kept as read.
    std::vector<std::uint8_t> rest = std::vector<std::uint8_t>(98, 0);
    bool operator==(const SmartInfo&) const = default;
};

struct SmartRules {
    SmartInfo info;
    RuleList criteria;
    bool operator==(const SmartRules&) const = default;
};

} // namespace quavera::smart
