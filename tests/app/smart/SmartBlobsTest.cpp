// The blobs of real smart playlists read, written back byte for byte and printed; damaged
// blobs refused whole.
#include "app/smart/SmartBlobs.h"

#include "SmartFixtures.h"
#include "app/smart/RulePrinter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace quavera::smart;
using namespace quavera::smart::test;
using Bytes = std::vector<std::uint8_t>;

// Counts levels of groups: 0 for a list without any, 1 for a list holding a group, 2 when that
// group holds another. A rule that is no group adds nothing, because its group is empty.
int deepestGroup(const RuleList& list) {
    int deepest = 0;
    for (const Rule& rule : list.rules) {
        for (const RuleList& nested : rule.group) {
            deepest = std::max(deepest, 1 + deepestGroup(nested));
        }
    }
    return deepest;
}

TEST(RealSmartBlobs, EveryBlobReadsToItsWholeLengthAndWritesBackTheSameBytes) {
    // Pins the size of the sample, so that playlists dropped from the fixtures cannot quietly
    // shrink what the loop covers.
    ASSERT_EQ(realPlaylists().size(), 394u);
    int deepest = 0;
    bool nonLatin = false;
    for (const RealPlaylist& list : realPlaylists()) {
        SCOPED_TRACE(list.name);
        const auto rules = readSmartRules(list.info, list.criteria);
        ASSERT_TRUE(rules);
        // Comparing bytes and not only rules catches anything the reader would drop or the writer
        // would fill in differently.
        EXPECT_EQ(writeSmartCriteria(rules->criteria), list.criteria);
        EXPECT_EQ(writeSmartInfo(rules->info), list.info);
        deepest = std::max(deepest, deepestGroup(rules->criteria));
        const std::string printed = printRules(*rules);
        // One playlist printing this quoted text is enough; once set, the flag stays set for the
        // rest of the loop.
        nonLatin = nonLatin || printed.find("\"Øjne\"") != std::string::npos;
    }
    // The sample holds what the reader must cope with.
    EXPECT_EQ(deepest, 2);
    EXPECT_TRUE(nonLatin);
}

// The name has to be in the sample, since the result of the search is dereferenced at once. The
// reference points into the list realPlaylists returns.
const RealPlaylist& realPlaylist(std::string_view name) {
    const auto& lists = realPlaylists();
    return *std::find_if(lists.begin(), lists.end(),
                         [&](const RealPlaylist& list) { return list.name == name; });
}

TEST(RealSmartBlobs, PrintsTheRulesOfARealPlaylist) {
    const RealPlaylist& nested = realPlaylist("qwgsrtot");
    const auto rules = readSmartRules(nested.info, nested.criteria);
    ASSERT_TRUE(rules);
    // Each level of nesting indents by two more spaces, and a group is headed by its own
    // conjunction: here an "All of" inside an "Any of", next to a plain rule.
    EXPECT_EQ(printRules(*rules), "Match all of the following rules:\n"
                                  "  Media Kind is Music\n"
                                  "  Any of:\n"
                                  "    All of:\n"
                                  "      Genre contains \"Hardcore\"\n"
                                  "      Genre does not contain \"Post\"\n"
                                  "      Genre does not contain \"Electro\"\n"
                                  "    Artist is \"Modern Life Is War\"\n"
                                  "Live updating\n");
    const RealPlaylist& limited = realPlaylist("mncmlqg");
    const std::string printed = printRules(*readSmartRules(limited.info, limited.criteria));
    // Only the end is compared, where the limit and live updating are printed after the rules.
    EXPECT_TRUE(printed.ends_with("Limit to 50000 items selected by artist\nLive updating\n"))
        << printed;
}

// Every shorter prefix of a real blob, and the blob with a byte more, is refused.
TEST(RealSmartBlobs, ACutOrLengthenedBlobIsRefused) {
    for (const RealPlaylist& list : realPlaylists()) {
        // The inner loop reads every prefix, so the work grows with the square of the length; long
        // blobs are skipped to keep the test quick.
        if (list.criteria.size() > 2000) {
            continue;
        }
        // Runs from the empty prefix to the one a single byte short, so no cut may pass for a
        // shorter valid list.
        for (std::size_t n = 0; n < list.criteria.size(); ++n) {
            ASSERT_FALSE(readSmartCriteria(std::span(list.criteria).first(n))) << n;
        }
        // Even one zero byte after the end is refused: the reader must use up the blob exactly.
        Bytes longer = list.criteria;
        longer.push_back(0);
        ASSERT_FALSE(readSmartCriteria(longer));
    }
}

// Overwrites four bytes with v, highest byte first, so 0x12345678 is stored as 12 34 56 78. The
// bytes must already exist, as nothing is resized.
void putU32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
}

struct DamageCase {
    const char* name;
    RuleList list;
    std::size_t at; // where the damage goes, in the written blob
    // Written over the four bytes at that offset by putU32.
    std::uint32_t value;
};

// The offsets follow the written layout: the magic at 0, the rule count at 8, the first rule at
// 136, with its data length 52 bytes in and its data 56 bytes in. The text "ab" takes 4 bytes, so
// 6 runs past the end and 3 splits a character. A group of one number rule holds 136 + 56 + 68
// bytes, and giving one less leaves a byte outside it.
TEST(SmartBlobRefusal, DamagedLengthsAndShapesAreRefusedWhole) {
    const RuleList oneText = listOf({textRule(field::artist, action::contains, u"ab")});
    const RuleList oneNumber = listOf({numberRule(field::plays, action::greaterThan, {3})});
    const RuleList oneGroup = listOf({groupRule(oneNumber)});
    const std::vector<DamageCase> cases{
        {"wrong magic", oneText, 0, 0x534C7375},
        {"one rule more than there is", oneText, 8, 2},
        {"a rule count beyond any allocation", oneText, 8, 0xffffffff},
        {"text length past the end", oneText, 136 + 52, 6},
        {"text of odd length", oneText, 136 + 52, 3},
        {"operands shorter than 68 bytes", oneNumber, 136 + 52, 0},
        {"a group whose data is no rule list", oneGroup, 136 + 56, 0x12345678},
        {"a group with a byte left over outside", oneGroup, 136 + 52, 136 + 56 + 68 - 1},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = writeSmartCriteria(c.list);
        // The intact blob has to read first, so that the refusal below is due to the four damaged
        // bytes alone.
        ASSERT_TRUE(readSmartCriteria(bytes));
        putU32(bytes, c.at, c.value);
        EXPECT_FALSE(readSmartCriteria(bytes));
    }
}

TEST(SmartBlobRefusal, NestingDeeperThanTheLimitIsRefused) {
    RuleList list = listOf({numberRule(field::plays, action::greaterThan, {3})});
    // Wraps the list in maxDepth groups, the deepest nesting the reader still takes; the single
    // wrap added after the loop goes over the limit.
    for (int depth = 0; depth < maxDepth; ++depth) {
        list = listOf({groupRule(std::move(list))});
    }
    EXPECT_TRUE(readSmartCriteria(writeSmartCriteria(list)));
    list = listOf({groupRule(std::move(list))});
    EXPECT_FALSE(readSmartCriteria(writeSmartCriteria(list)));
}

TEST(SmartBlobRefusal, AnInfoShorterThanItsKnownBytesIsRefused) {
    Bytes info = writeSmartInfo(SmartInfo{});
    // The writer makes 112 bytes, yet the first 14 are enough to read an info. 13 are not, which
    // fixes the boundary from both sides.
    EXPECT_EQ(info.size(), 112u);
    EXPECT_TRUE(readSmartInfo(std::span(info).first(14)));
    EXPECT_FALSE(readSmartInfo(std::span(info).first(13)));
}

TEST(SmartBlobs, RulesMadeHereReadBackTheSame) {
    SmartRules rules;
    rules.info.limitEnabled = true;
    rules.info.limitUnit = LimitUnit::GB;
    rules.info.limitValue = 4;
    rules.info.selectedBy = selectedBy::recentlyAdded;
    rules.info.reversed = true;
    rules.info.matchOnlyChecked = true;
    // Combines what could be lost on the way: text outside Latin, a negated flag, a range, a
    // negative count of weeks and a group whose conjunction has to survive as well as the outer
    // one.
    rules.criteria =
        listOf({textRule(field::name, action::startsWith | action::negatedFlag, u"Ελληνικά 日本"),
                groupRule(listOf({numberRule(field::rating, action::inRange, {60}, {100}),
                                  numberRule(field::lastPlayed, action::inTheLast,
                                             {Operand::now, -2, units::week})},
                                 Conjunction::Any))},
               Conjunction::Any);
    const auto back =
        readSmartRules(writeSmartInfo(rules.info), writeSmartCriteria(rules.criteria));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, rules);
}

struct PrintCase {
    const char* name;
    Rule rule;
    const char* printed;
};

TEST(RulePrinting, EachKindOfValueReadsAsInITunes) {
    constexpr std::uint64_t may2008 = 3292790400; // 2008-05-05T00:00:00Z in Mac seconds
    // Ratings print as stored, 80 to 89, and not as stars. The mask 0x25 is 0x20, 0x04 and 0x01,
    // hence three names joined by bars. Unknown fields and actions print their numbers, so a rule
    // that is not understood can still be read.
    const std::vector<PrintCase> cases{
        {"text beyond Latin-1", textRule(field::artist, action::contains, u"Чайковский"),
         "Artist contains \"Чайковский\""},
        {"negated text", textRule(field::album, action::endsWith | action::negatedFlag, u"Live"),
         "Album does not end with \"Live\""},
        {"in the last",
         numberRule(field::lastPlayed, action::inTheLast, {Operand::now, -2, units::week}),
         "Last Played is in the last 2 weeks"},
        {"not in the last",
         numberRule(field::dateAdded, action::inTheLast | action::negatedFlag,
                    {Operand::now, -3, units::month}),
         "Date Added is not in the last 3 months"},
        {"date before", numberRule(field::lastPlayed, action::lessThan, {may2008}),
         "Last Played is before 2008-05-05T00:00:00Z"},
        {"range", numberRule(field::rating, action::inRange, {80}, {89}),
         "Rating is in the range 80 to 89"},
        {"boolean false", numberRule(field::checked, action::is, {0}), "Checked is false"},
        {"playlist",
         numberRule(field::playlist, action::is | action::negatedFlag, {0x0B611337C99BC78Cull}),
         "Playlist is not \"Road\" (0B611337C99BC78C)"},
        {"media kinds", numberRule(field::mediaKind, action::bitAnd, {0x25}),
         "Media Kind includes Music|Podcast|Music Video"},
        {"unknown field", numberRule(0x85, action::bitAnd, {1}, {1}), "field 0x85 includes 1"},
        {"unknown action", numberRule(field::plays, 0x800, {1}), "Plays action 0x800 1"},
    };
    const PlaylistNamer namer = [](std::uint64_t id) {
        // Knows a single playlist. The printer puts its name in quotes and then the id as 16 hex
        // digits, including the leading zero.
        return id == 0x0B611337C99BC78Cull ? std::string("Road") : std::string();
    };
    for (const PrintCase& c : cases) {
        EXPECT_EQ(printRule(c.rule, namer), c.printed) << c.name;
    }
}

} // namespace
