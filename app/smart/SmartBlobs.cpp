/*
 * Turns the two blobs of a smart playlist into rules and back. Reading a criteria blob is a
 * recursion between two functions: readList takes a block's head and its rules, and readRuleData
 * hands a group's data back to readList one level deeper. A failure at any depth comes back
 * through each level above it, so the caller never gets a partial list. Writing mirrors this with
 * writeSmartCriteria and ruleData. Both directions spell out the field order and widths for
 * themselves, so a change to one needs the same change in the other.
 */
#include "app/smart/SmartBlobs.h"

#include <algorithm>
#include <cstddef>

namespace quavera::smart {
namespace {

// Four integers of 4 bytes and the 120 reserved bytes make 136, so one check of this size covers
// every read of the head.
constexpr std::size_t listHeadSize = 136; // magic, version, count, conjunction, reserved
constexpr std::size_t ruleHeadSize = 56;  // field, action, 44 bytes, data length
constexpr std::size_t operandsSize = 68;  // two operands of 24 bytes and 20 unknown
constexpr std::size_t infoKnownSize = 14;

// Reads big-endian integers from a span, refusing to go past its end.
class BigEndianReader {
public:
    explicit BigEndianReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The subtraction cannot wrap while pos_ stays within the size, whereas pos_ + n could for a
    // huge n. The reading methods below do not check for themselves: callers ask this, or compare
    // the whole size, first.
    bool has(std::size_t n) const { return bytes_.size() - pos_ >= n; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    std::uint64_t read(std::size_t n) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            v = v << 8 | bytes_[pos_++];
        }
        return v;
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(read(4)); }
    std::uint64_t u64() { return read(8); }
    template <std::size_t N> void copy(std::array<std::uint8_t, N>& out) {
        std::copy_n(bytes_.begin() + pos_, N, out.begin());
        pos_ += N;
    }
    std::span<const std::uint8_t> take(std::size_t n) {
        auto part = bytes_.subspan(pos_, n);
        pos_ += n;
        return part;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

std::optional<RuleList> readList(std::span<const std::uint8_t> blob, int depth);

Operand readOperand(BigEndianReader& r) {
    Operand o;
    o.value = r.u64();
    o.date = static_cast<std::int64_t>(r.u64());
    o.units = r.u64();
    return o;
}

bool readRuleData(Rule& rule, std::span<const std::uint8_t> data, int depth) {
    // Groups and texts are told apart first because their data may have various lengths; only the
    // operand form has one fixed size.
    if (rule.isGroup()) {
        auto nested = readList(data, depth + 1);
        if (!nested) {
            return false;
        }
        rule.group.push_back(std::move(*nested));
        return true;
    }
    if (rule.hasText()) {
        // UTF-16 code units, no terminator: an odd length is no text.
        if (data.size() % 2 != 0) {
            return false;
        }
        // The high byte comes first: 0x00 0x41 becomes 0x0041, the letter A. Empty data is
        // accepted and leaves the text empty.
        for (std::size_t i = 0; i < data.size(); i += 2) {
            rule.text.push_back(static_cast<char16_t>(data[i] << 8 | data[i + 1]));
        }
        return true;
    }
    if (data.size() != operandsSize) {
        return false;
    }
    BigEndianReader r(data);
    rule.from = readOperand(r);
    rule.to = readOperand(r);
    r.copy(rule.tail);
    return true;
}

std::optional<RuleList> readList(std::span<const std::uint8_t> blob, int depth) {
    // The outermost list has depth 0, so a list at depth 16 is still read and one at 17 is
    // refused. This bounds the recursion whatever the blob holds.
    if (depth > maxDepth) {
        return std::nullopt;
    }
    BigEndianReader r(blob);
    if (!r.has(listHeadSize) || r.u32() != 0x534C7374) { // "SLst"
        return std::nullopt;
    }
    RuleList list;
    list.version = r.u32();
    const std::uint32_t count = r.u32();
    list.conjunction = static_cast<Conjunction>(r.u32());
    r.copy(list.reserved);
    // The count is not trusted for an allocation: each rule must be there in full.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!r.has(ruleHeadSize)) {
            return std::nullopt;
        }
        Rule rule;
        rule.field = r.u32();
        rule.action = r.u32();
        r.copy(rule.middle);
        const std::uint32_t length = r.u32();
        // The order matters: take moves on without a check, and is skipped when the data would run
        // past the end. It hands over a span of just this length, so a nested list cannot read
        // into the next rule.
        if (!r.has(length) || !readRuleData(rule, r.take(length), depth)) {
            return std::nullopt;
        }
        list.rules.push_back(std::move(rule));
    }
    // A nested list comes through here too, so it must fill its rule's data exactly.
    if (!r.atEnd()) {
        return std::nullopt;
    }
    return list;
}

class BigEndianWriter {
public:
    void write(std::uint64_t v, std::size_t n) {
        // Testing before the decrement lets the unsigned index reach 0 and stop: write(0x0102, 2)
        // appends 0x01, then 0x02.
        for (std::size_t i = n; i-- > 0;) {
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void u32(std::uint32_t v) { write(v, 4); }
    void u64(std::uint64_t v) { write(v, 8); }
    void append(std::span<const std::uint8_t> part) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    void operand(const Operand& o) {
        u64(o.value);
        u64(static_cast<std::uint64_t>(o.date));
        u64(o.units);
    }
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> ruleData(const Rule& rule) {
    if (rule.isGroup()) {
        // A group without a list still gets a full head, since readList refuses anything shorter.
        // Reading puts exactly one list in a group, so the front one is all that a rule read from
        // a blob has.
        return rule.group.empty() ? writeSmartCriteria(RuleList{})
                                  : writeSmartCriteria(rule.group.front());
    }
    BigEndianWriter w;
    if (rule.hasText()) {
        for (char16_t unit : rule.text) {
            w.write(unit, 2);
        }
        return w.bytes;
    }
    w.operand(rule.from);
    w.operand(rule.to);
    w.append(rule.tail);
    return w.bytes;
}

} // namespace

std::optional<RuleList> readSmartCriteria(std::span<const std::uint8_t> blob) {
    return readList(blob, 0);
}

std::optional<SmartInfo> readSmartInfo(std::span<const std::uint8_t> blob) {
    if (blob.size() < infoKnownSize) {
        return std::nullopt;
    }
    BigEndianReader r(blob);
    SmartInfo info;
    info.liveUpdating = r.read(1) != 0;
    info.rulesEnabled = r.read(1) != 0;
    info.limitEnabled = r.read(1) != 0;
    info.limitUnit = static_cast<LimitUnit>(r.read(1));
    info.selectedBy = r.u32();
    info.limitValue = r.u32();
    info.matchOnlyChecked = r.read(1) != 0;
    info.reversed = r.read(1) != 0;
    // Bytes after the known ones are kept as they came, so that writeSmartInfo can put them back.
    const auto rest = r.take(blob.size() - infoKnownSize);
    info.rest.assign(rest.begin(), rest.end());
    return info;
}

std::optional<SmartRules> readSmartRules(std::span<const std::uint8_t> info,
                                         std::span<const std::uint8_t> criteria) {
    auto readInfo = readSmartInfo(info);
    auto readCriteria = readSmartCriteria(criteria);
    if (!readInfo || !readCriteria) {
        return std::nullopt;
    }
    return SmartRules{std::move(*readInfo), std::move(*readCriteria)};
}

std::vector<std::uint8_t> writeSmartCriteria(const RuleList& rules) {
    BigEndianWriter w;
    w.u32(0x534C7374); // "SLst"
    w.u32(rules.version);
    w.u32(static_cast<std::uint32_t>(rules.rules.size()));
    w.u32(static_cast<std::uint32_t>(rules.conjunction));
    w.append(rules.reserved);
    for (const Rule& rule : rules.rules) {
        w.u32(rule.field);
        w.u32(rule.action);
        w.append(rule.middle);
        // The data is made before its length can be written: a text of 3 units gives a length of
        // 6.
        const auto data = ruleData(rule);
        w.u32(static_cast<std::uint32_t>(data.size()));
        w.append(data);
    }
    return w.bytes;
}

std::vector<std::uint8_t> writeSmartInfo(const SmartInfo& info) {
    BigEndianWriter w;
    w.write(info.liveUpdating, 1);
    w.write(info.rulesEnabled, 1);
    w.write(info.limitEnabled, 1);
    w.write(static_cast<std::uint8_t>(info.limitUnit), 1);
    w.u32(info.selectedBy);
    w.u32(info.limitValue);
    w.write(info.matchOnlyChecked, 1);
    w.write(info.reversed, 1);
    w.append(info.rest);
    return w.bytes;
}

} // namespace quavera::smart
