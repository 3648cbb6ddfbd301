// The rules editor's model: each form written as iTunes writes the rule and read back the same;
// real playlists' rules re-written from their forms select the same songs; groups added and
// removed by path, with blobs that read back to the draft's rules.
#include "app/smart/RuleForm.h"

#include "SmartFixtures.h"
#include "app/library/Library.h"
#include "app/smart/RuleMatcher.h"
#include "app/smart/SmartBlobs.h"
#include "app/smart/SmartRulesDraft.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera::smart;
using namespace quavera::smart::test;

constexpr std::int64_t jan2023 = 1672531200; // midnight, 1 January 2023
// The same midnight as a rule's operand holds it. A form keeps dates in Unix seconds, so writing a
// rule adds macEpochOffset and reading one takes it off again.
constexpr std::uint64_t jan2023Mac = jan2023 + macEpochOffset;

// One form and the rule it stands for, checked in both directions, so each pair has to be an exact
// inverse. A form is given as field, operator, text, two values and unit.
struct FormCase {
    // Becomes the last part of the test's name, so gtest needs it unique and made of letters,
    // digits or underscores alone.
    const char* name;
    RuleForm form;
    Rule rule; // as iTunes writes it
};

// An operand that is a fixed value, with no offset and a unit of 1. A relative date carries
// Operand::now, a count and a unit instead, as in NotInTheLastMonths.
Operand plain(std::uint64_t v) {
    return {v, 0, 1};
}

class FormEncoding : public testing::TestWithParam<FormCase> {};

// Each direction is compared with the written-out pair and not only round-tripped, so two mistakes
// that cancel each other still fail.
TEST_P(FormEncoding, IsWrittenAsITunesWritesItAndReadsBack) {
    const FormCase& c = GetParam();
    EXPECT_EQ(ruleOf(c.form), c.rule);
    EXPECT_EQ(formOf(c.rule), c.form);
}

// A rule with one value repeats it in both operands. Stars are stored times 20, so 4 becomes 80,
// and a range ends 9 above its last star: 5 to 5 is 100 to 109. A date range runs to the last
// second of its last day: the form's end, jan2023 + 86400, becomes jan2023Mac + 2 * 86400 - 1.
// "Not in the last 12 months" is the negated flag with a count of -12 before now.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormEncoding,
    testing::Values(
        FormCase{"TextDoesNotContain",
                 {field::artist, Operator::DoesNotContain, u"坂本", 0, 0, units::day},
                 textRule(field::artist, action::negatedFlag | action::contains, u"坂本")},
        FormCase{"NumberGreaterThan",
                 {field::plays, Operator::GreaterThan, {}, 15, 0, units::day},
                 numberRule(field::plays, action::greaterThan, plain(15), plain(15))},
        FormCase{"YearsInRangeEitherOrder",
                 {field::year, Operator::InRange, {}, 1950, 1959, units::day},
                 numberRule(field::year, action::inRange, plain(1950), plain(1959))},
        FormCase{"RatingIsStars",
                 {field::rating, Operator::IsNot, {}, 4, 0, units::day},
                 numberRule(field::rating, action::negatedFlag | action::is, plain(80), plain(80))},
        FormCase{"RatingRangeTakesItsLastStarWhole",
                 {field::rating, Operator::InRange, {}, 5, 5, units::day},
                 numberRule(field::rating, action::inRange, plain(100), plain(109))},
        FormCase{"DateAfterADay",
                 {field::dateAdded, Operator::GreaterThan, {}, jan2023, 0, units::day},
                 numberRule(field::dateAdded, action::greaterThan, plain(jan2023Mac),
                            plain(jan2023Mac))},
        FormCase{"DatesInRangeToTheEndOfTheLastDay",
                 {field::lastPlayed, Operator::InRange, {}, jan2023, jan2023 + 86400, units::day},
                 numberRule(field::lastPlayed, action::inRange, plain(jan2023Mac),
                            plain(jan2023Mac + 2 * 86400 - 1))},
        FormCase{"NotInTheLastMonths",
                 {field::lastPlayed, Operator::NotInTheLast, {}, 12, 0, units::month},
                 numberRule(field::lastPlayed, action::negatedFlag | action::inTheLast,
                            {Operand::now, -12, units::month}, {Operand::now, 0, 1})},
        FormCase{"BooleanFalse",
                 {field::compilation, Operator::IsFalse, {}, 0, 0, units::day},
                 numberRule(field::compilation, action::is, plain(0), plain(0))},
        FormCase{"PlaylistIsNot",
                 {field::playlist, Operator::IsNot, {}, 0x39CA4B2E8A1F00BB, 0, units::day},
                 numberRule(field::playlist, action::negatedFlag | action::is,
                            plain(0x39CA4B2E8A1F00BB), plain(0x39CA4B2E8A1F00BB))},
        FormCase{"MediaKindIs",
                 {field::mediaKind, Operator::Is, {}, 0x20, 0, units::day},
                 numberRule(field::mediaKind, action::is, plain(0x20), plain(0x20))}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

TEST(RuleForms, RulesWithoutAFormAreKeptAsRead) {
    // Each case fails for a different reason: a group, a field, an operator, a unit, and text
    // where the field takes a number. formOf must return nothing for them and not a form that
    // comes close.
    const Rule cases[] = {
        groupRule(listOf({textRule(field::name, action::is, u"x")})),
        numberRule(0x85, action::bitAnd, plain(1), plain(1)),           // field unknown here
        numberRule(field::plays, action::contains, plain(1), plain(1)), // no such operator
        numberRule(field::lastPlayed, action::inTheLast, {Operand::now, -3, 7}, {}), // 7 s units
        textRule(field::plays, action::is, u"3"), // text on a number
    };
    for (const Rule& rule : cases) {
        EXPECT_FALSE(formOf(rule).has_value()) << rule.field << " " << rule.action;
    }
}

// Gives one flag for each song, in song order. The result is empty if the list does not compile.
std::vector<bool> selected(const RuleList& list, const quavera::SongList& songs, std::int64_t now) {
    // Every playlist rule is answered with this one empty member set, so such rules see the same
    // thing in both lists compared. It is static so that the pointer handed out stays valid for as
    // long as the matcher may hold it.
    static const Members none;
    const auto matcher = RuleMatcher::compile(list, now, [](std::uint64_t) { return &none; });
    std::vector<bool> picked;
    if (!matcher) {
        return picked;
    }
    SongColumns columns(songs);
    for (std::size_t i = 0; i < songs.size(); ++i) {
        picked.push_back(matcher->matches(i, columns));
    }
    return picked;
}

// Every rule the editor shows, written again from its form; formless gathers the rules of a
// known field it has no form for.
RuleList rewritten(RuleList list, std::vector<Rule>& formless) {
    // The list was taken by value, so rules are replaced in a copy and the caller's criteria stay
    // as read, ready for the comparison.
    for (Rule& rule : list.rules) {
        // Nested lists are rewritten before the rule itself is looked at. A group has no form, so
        // it keeps its place and only its contents change.
        for (RuleList& nested : rule.group) {
            nested = rewritten(nested, formless);
        }
        if (const auto form = formOf(rule)) {
            rule = ruleOf(*form, rule);
        } else if (!rule.isGroup() && fieldInfo(rule.field)) {
            // Groups and rules on unknown fields are not gathered, since having no form is
            // expected of them.
            formless.push_back(rule);
        }
    }
    return list;
}

TEST(RuleForms, RealRulesWrittenFromTheirFormsSelectTheSameSongs) {
    // One fixed moment serves the generated songs and both selections, so rules relative to now
    // cannot drift between them.
    constexpr std::int64_t now = 1717243200;
    quavera::Library library;
    ASSERT_EQ(library.loadLibraryFromData(libraryXml(generateSongs(300, 7, now), {})),
              quavera::LoadStatus::Loaded);
    // Fills up over all the playlists and is judged once, after the loop.
    std::vector<Rule> formless;
    for (const RealPlaylist& list : realPlaylists()) {
        SCOPED_TRACE(list.name);
        const auto criteria = readSmartCriteria(list.criteria);
        ASSERT_TRUE(criteria);
        const RuleList again = rewritten(*criteria, formless);
        // Songs, moment and member sets are the same on both sides, so a difference can only come
        // from the rewriting.
        EXPECT_EQ(selected(again, library.fullArray(), now),
                  selected(*criteria, library.fullArray(), now));
    }
    // Of the known fields, only media kinds chosen several at once (a mask) have no form.
    for (const Rule& rule : formless) {
        EXPECT_EQ(rule.field, field::mediaKind);
        // A media kind compared with "is" has a form, as the MediaKindIs case shows, so it must
        // not turn up here.
        EXPECT_NE(action::operatorOf(rule.action), action::is);
    }
}

TEST(RulesDraft, NestedGroupsAreAddedAndRemovedByPathAndItsBlobsReadBack) {
    SmartRulesDraft draft;
    // A new draft already holds a rule at {0}, which this fills in. Three stars must come out as
    // 60 in the criteria below.
    draft.setForm({0}, {field::rating, Operator::GreaterThan, {}, 3, 0, units::day});
    // The new group goes in at index 1 and starts with one rule; the path returned is that rule's,
    // {1, 0}, and not the group's.
    const auto inner = draft.addGroupAfter({0});
    EXPECT_EQ(inner, (SmartRulesDraft::Path{1, 0}));
    // A path that stops at the group, {1}, names its list; one step more names a rule in it.
    draft.setConjunction({1}, Conjunction::Any);
    draft.setForm(inner, {field::genre, Operator::Is, u"Jazz", 0, 0, units::day});
    const auto second = draft.addRuleAfter(inner);
    draft.setForm(second, {field::genre, Operator::Is, u"Rock", 0, 0, units::day});
    draft.info().limitEnabled = true;
    draft.info().limitUnit = LimitUnit::Hours;
    draft.info().limitValue = 2;
    draft.info().selectedBy = selectedBy::highestRating;

    const RuleList expected =
        listOf({numberRule(field::rating, action::greaterThan, plain(60), plain(60)),
                groupRule(listOf({textRule(field::genre, action::is, u"Jazz"),
                                  textRule(field::genre, action::is, u"Rock")},
                                 Conjunction::Any))});
    EXPECT_EQ(draft.rules().criteria, expected);
    // The draft's rules go through both writers and the reader, so info and criteria are checked
    // together.
    const auto read = readSmartRules(writeSmartInfo(draft.rules().info),
                                     writeSmartCriteria(draft.rules().criteria));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, draft.rules());

    // A group left empty goes; the top list keeps its last rule.
    EXPECT_TRUE(draft.remove({1, 1}));
    // The rule at {1, 1} went first, which leaves {1, 0} as the group's last. Taking it removes
    // the group too, so the top list drops from two entries to one.
    EXPECT_TRUE(draft.remove({1, 0}));
    EXPECT_EQ(draft.group({}).rules.size(), 1u);
    // Removing the only rule left is refused with false and changes nothing.
    EXPECT_FALSE(draft.remove({0}));
    EXPECT_EQ(draft.group({}).rules.size(), 1u);
}

TEST(RulesDraft, AnotherFieldKeepsTheOperatorAndValueOnlyWhenTheyFit) {
    SmartRulesDraft draft;
    draft.setForm({0}, {field::artist, Operator::StartsWith, u"The", 0, 0, units::day});
    // Both fields hold text, so StartsWith and "The" still fit and only the field changes.
    draft.setField({0}, field::albumArtist);
    EXPECT_EQ(draft.form({0}),
              (RuleForm{field::albumArtist, Operator::StartsWith, u"The", 0, 0, units::day}));
    // A date has no StartsWith, so operator and value are dropped together for the field's default
    // form.
    draft.setField({0}, field::lastPlayed);
    EXPECT_EQ(draft.form({0}), defaultForm(field::lastPlayed));
    EXPECT_EQ(draft.form({0})->op, Operator::InTheLast);
}

} // namespace
