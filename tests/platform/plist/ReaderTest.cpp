/*
 * Tests the property list reader at two levels: parse(), which turns a whole document into a
 * Value, and Reader, which is driven step by step. The parameterised suites feed tables of
 * documents through one short test body each: accepted documents with their values, refused ones,
 * and faults with their position and reason. The tables draw a line that callers depend on: a leaf
 * whose text cannot be converted is dropped and reading goes on, while broken structure, entities
 * or encoding refuses the whole document.
 */
#include <gtest/gtest.h>
#include <optional>
#include <quavera/plist/Parse.h>
#include <quavera/plist/Reader.h>
#include <string>

namespace {

using namespace quavera::plist;

std::string doc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

Dict dict(std::initializer_list<DictEntry> entries) {
    return Dict(entries);
}

// One accepted document. The name becomes part of the test's name, so it must be unique within the
// suite and use characters that Google Test allows there.
struct ParseCase {
    const char* name;
    std::string document;
    Value expected;
};

class ParsesTo : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsesTo, GivesTheValue) {
    const auto value = parse(GetParam().document);
    // Has to be an ASSERT: the next line dereferences the optional, which is undefined when
    // parsing gave nothing.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, GetParam().expected);
}

// Some expected values are derived. &#233; is U+00E9, in UTF-8 C3 A9; the literal is split before
// "A" because A is a hex digit and would be read as part of \x80. The date lies 12477 days after
// 1970-01-01 plus 45296 seconds, so 12477 * 86400 + 45296 = 1078058096. 0x1F is 31, and the base64
// text decodes to "hello" despite the line break inside it. 99999999999999999999 exceeds the
// 64-bit range and is left out like non-numeric text; in a dictionary the key goes with its value.
INSTANTIATE_TEST_SUITE_P(
    Reader, ParsesTo,
    testing::Values(
        ParseCase{"PredefinedEntities", doc("<string>a &amp; b &lt;c&gt; &quot;q&apos;</string>"),
                  Value("a & b <c> \"q'")},
        ParseCase{"CharacterReferences", doc("<string>&#233;&#x1F600;&#65;</string>"),
                  Value("\xC3\xA9\xF0\x9F\x98\x80"
                        "A")},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBF" + doc("<string>x</string>"), Value("x")},
        ParseCase{"NoPlistElement", "<dict><key>a</key><integer>1</integer></dict>",
                  Value(dict({{"a", Value(1)}}))},
        ParseCase{"AllLeafKinds",
                  doc("<dict><key>t</key><true/><key>f</key><false/>"
                      "<key>d</key><date>2004-02-29T12:34:56Z</date>"
                      "<key>b</key><data>aGVs\n bG8=</data><key>r</key><real>-2.5e3</real>"
                      "<key>i</key><integer> -42 </integer><key>h</key><integer>0x1F</integer>"
                      "</dict>"),
                  Value(dict({{"t", Value(true)},
                              {"f", Value(false)},
                              {"d", Value(Date{1078058096})},
                              {"b", Value(Data{{'h', 'e', 'l', 'l', 'o'}})},
                              {"r", Value(-2500.0)},
                              {"i", Value(-42)},
                              {"h", Value(31)}}))},
        ParseCase{"NonNumericIntegerIsLeftOut",
                  doc("<dict><key>a</key><integer>12abc</integer><key>b</key><integer>5</integer>"
                      "<key>c</key><integer></integer><key>d</key><integer/></dict>"),
                  Value(dict({{"b", Value(5)}}))},
        ParseCase{"UnparsableLeavesLeftOutOfArrays",
                  doc("<array><integer>x</integer><real>y</real><date>z</date><data>*</data>"
                      "<integer>99999999999999999999</integer><integer>7</integer></array>"),
                  Value(Array{Value(7)})},
        ParseCase{"EmptyElements", doc("<array><dict/><array/><string/><dict></dict></array>"),
                  Value(Array{Value(Dict{}), Value(Array{}), Value(""), Value(Dict{})})},
        ParseCase{"CommentsAndCdata",
                  doc("<!-- c --><array><!-- c --><string>a<![CDATA[<b>&amp;]]>c<!-- x --></string>"
                      "</array>"),
                  Value(Array{Value("a<b>&amp;c")})},
        ParseCase{"CarriageReturnsBecomeLineFeeds", doc("<string>a\r\nb\rc</string>"),
                  Value("a\nb\nc")},
        ParseCase{"RepeatedKeyKeepsLastValue",
                  doc("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                      "<key>a</key><integer>3</integer></dict>"),
                  Value(dict({{"a", Value(3)}, {"b", Value(2)}}))},
        ParseCase{"EscapedKeys", doc("<dict><key>a&amp;b</key><string>x</string></dict>"),
                  Value(dict({{"a&b", Value("x")}}))},
        ParseCase{"SingleQuotedAttributesAndSpacesInTags",
                  "<plist version='1.0' ><array ><string >s</string ></array></plist >",
                  Value(Array{Value("s")})}),
    [](const auto& info) { return std::string(info.param.name); });

// One document to be refused; it needs no expected value, and its name follows the same rules as
// in ParseCase.
struct BadCase {
    const char* name;
    std::string document;
};

class Refuses : public testing::TestWithParam<BadCase> {};

TEST_P(Refuses, MalformedDocument) {
    EXPECT_FALSE(parse(GetParam().document).has_value());
}

// Builds depth arrays inside one another, the innermost empty: nested(2) gives
// <array><array></array></array>. Depth counts arrays only, without the plist element around them.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) {
        s += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        s += "</array>";
    }
    return s;
}

// Each entry breaks one rule, and parse() must give no value rather than a partial one. The cut at
// 120 characters falls inside the DOCTYPE, before any element. In the UTF-8 cases, C3 announces a
// continuation byte but 28 is a plain "(", and C0 AF is a two-byte spelling of "/", which UTF-8
// allows only as 2F. TooDeep goes one array past the limit.
INSTANTIATE_TEST_SUITE_P(
    Reader, Refuses,
    testing::Values(BadCase{"Empty", ""}, BadCase{"OnlyDeclaration", "<?xml version=\"1.0\"?>"},
                    BadCase{"Truncated",
                            doc("<dict><key>a</key><string>abc</string>").substr(0, 120)},
                    BadCase{"TruncatedInsideString", "<plist><string>abc"},
                    BadCase{"MissingPlistEnd", "<plist><string>abc</string>"},
                    BadCase{"MismatchedEnd", doc("<array><string>a</string></dict>")},
                    BadCase{"UnknownEntity", doc("<string>&nbsp;</string>")},
                    BadCase{"UnterminatedEntity", doc("<string>a &amp b</string>")},
                    BadCase{"UpperCaseHexReference", doc("<string>&#X41;</string>")},
                    BadCase{"CharacterReferenceToNul", doc("<string>&#0;</string>")},
                    BadCase{"CharacterReferenceToSurrogate", doc("<string>&#xD800;</string>")},
                    BadCase{"InvalidUtf8", doc("<string>\xC3\x28</string>")},
                    BadCase{"OverlongUtf8", doc("<string>\xC0\xAF</string>")},
                    BadCase{"UnknownElement", doc("<foo/>")},
                    BadCase{"ElementInsideString", doc("<string>a<b/>c</string>")},
                    BadCase{"TextBetweenElements", doc("<array>x<string>a</string></array>")},
                    BadCase{"KeyWithoutValue", doc("<dict><key>a</key></dict>")},
                    BadCase{"ValueWithoutKey", doc("<dict><string>a</string></dict>")},
                    BadCase{"TwoRootValues", doc("<string>a</string><string>b</string>")},
                    BadCase{"TrailingGarbage", doc("<string>a</string>") + "x"},
                    BadCase{"EmptyPlist", "<plist/>"},
                    BadCase{"TextInsideTrue", doc("<true>yes</true>")},
                    BadCase{"TooDeep", doc(nested(Reader::maxDepth + 1))},
                    BadCase{"UnterminatedComment", doc("<!-- <string>a</string>")}),
    [](const auto& info) { return std::string(info.param.name); });

// Together with TooDeep this pins the limit from both sides: maxDepth arrays are read, one more is
// refused.
TEST(Reader, NestingUpToTheLimitIsRead) {
    EXPECT_TRUE(parse(doc(nested(Reader::maxDepth))).has_value());
}

// Shows the pull protocol: start, enter the dictionary, then take keys in turn, with each value
// read or skipped before the next key is asked for. The unwanted value is itself a dictionary
// holding an array, so one skipValue() must pass over the whole subtree for "want" to be found.
TEST(Reader, StreamsKeysAndSkipsValuesItDoesNotWant) {
    const std::string text = doc("<dict><key>skip</key><dict><key>x</key><array><integer>1"
                                 "</integer></array></dict><key>want</key><string>yes</string>"
                                 "</dict>");
    Reader r(text);
    ASSERT_TRUE(r.start());
    ASSERT_TRUE(r.enterDict());
    std::string key;
    std::string wanted;
    while (r.nextKey(key)) {
        if (key == "want") {
            ASSERT_TRUE(r.readString(wanted));
        } else {
            ASSERT_TRUE(r.skipValue());
        }
    }
    // The loop ends when nextKey() returns false; finish() then confirms that the rest of the
    // document is well formed too.
    EXPECT_TRUE(r.finish());
    EXPECT_EQ(wanted, "yes");
}

// A failed read is sticky. Asking for a string where an integer stands puts the reader in its
// error state, which ok(), peek() and finish() all report from then on, so a caller may check once
// at the end.
TEST(Reader, ReadingTheWrongKindFailsForGood) {
    const std::string text = doc("<array><integer>1</integer></array>");
    Reader r(text);
    ASSERT_TRUE(r.start());
    ASSERT_TRUE(r.enterArray());
    ASSERT_TRUE(r.nextElement());
    std::string s;
    EXPECT_FALSE(r.readString(s));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.peek(), Kind::Error);
    EXPECT_FALSE(r.finish());
}

// One faulty document with the place and reason to be reported. Lines and columns count from 1.
struct FaultCase {
    const char* name;
    std::string document;
    TextPosition at;
    std::string reason;
};

class FaultIsPlaced : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultIsPlaced, AtItsLineAndColumn) {
    Reader r(GetParam().document);
    // The && chain stops at the first step that fails, whichever it is, so a fault may surface in
    // any of the three and the checks below still see it.
    const bool read = r.start() && r.skipValue() && r.finish();
    ASSERT_FALSE(read);
    EXPECT_EQ(r.errorPosition(), GetParam().at)
        << "line " << r.errorPosition().line << ", column " << r.errorPosition().column;
    EXPECT_EQ(std::string(r.error()), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, FaultIsPlaced,
    testing::Values(
        FaultCase{"MismatchedEndTag",
                  "<plist>\n<dict>\n  <key>a</key>\n  <string>x</strin>\n</dict>\n</plist>\n",
                  {4, 12},
                  "mismatched end tag"},
        FaultCase{"UnknownElement",
                  "<plist>\n<dict>\n<key>a</key><strng>x</strng>\n</dict>\n</plist>\n",
                  {3, 13},
                  "unknown element"},
        FaultCase{"EndsInsideText",
                  "<plist>\n<dict>\n<key>a</key>\n<string>abc",
                  {4, 12},
                  "document ends inside text"},
        FaultCase{"InvalidUtf8",
                  "<plist>\n<string>ab\xff</string>\n</plist>\n",
                  {2, 11},
                  "invalid UTF-8"},
        FaultCase{"ColumnsCountCharactersNotBytes",
                  "<plist>\n<dict><key>\xc3\xa9</key><wrong/></dict></plist>\n",
                  {2, 19},
                  "unknown element"},
        FaultCase{"KeyWithoutValue",
                  "<plist>\n<dict>\n<key>a</key>\n</dict>\n</plist>\n",
                  {4, 1},
                  "a value is missing"},
        FaultCase{"WindowsLineEnds",
                  "<plist>\r\n<dict>\r\n<key>a</key><x/>\r\n</dict></plist>",
                  {3, 13},
                  "unknown element"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(Reader, OnlyTheFirstFaultIsKept) {
    const std::string text = "<plist>\n<bad/>\n</plist>";
    Reader r(text);
    ASSERT_TRUE(r.start());
    EXPECT_FALSE(r.skipValue());
    // finish() fails as well, but must not replace the position and reason recorded by
    // skipValue().
    EXPECT_FALSE(r.finish());
    EXPECT_EQ(r.errorPosition(), (TextPosition{2, 1}));
    EXPECT_EQ(std::string(r.error()), "unknown element");
}

} // namespace
