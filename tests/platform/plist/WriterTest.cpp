/*
 * Checks writeXml() by parsing its output back and by searching its text for the header and the
 * escapes.
 */
#include <gtest/gtest.h>
#include <quavera/plist/Parse.h>

namespace {

using namespace quavera::plist;

TEST(Writer, WritesWhatTheReaderReadsBack) {
    // Values that break easily: -9007199254740993 is -(2^53 + 1), which a double cannot hold, and
    // the carriage return survives only when written as a character reference, since the reader
    // turns raw ones into line feeds.
    const Value value(Dict{
        {"text & <markup>", Value("a & b < c > d\r\n\xC3\xA9")},
        {"numbers", Value(Array{Value(std::int64_t{-9007199254740993}), Value(0.1), Value(1e300)})},
        {"flags", Value(Array{Value(true), Value(false)})},
        {"when", Value(Date{-86400})},
        {"bytes", Value(Data{{0, 1, 2, 250, 251}})},
        {"empty", Value(Dict{})},
    });
    const auto back = parse(writeXml(value));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, value);
}

TEST(Writer, WritesTheStandardHeaderAndEscapes) {
    const std::string xml = writeXml(Value(Array{Value("<&>")}));
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist"));
    EXPECT_NE(xml.find("<string>&lt;&amp;&gt;</string>"), std::string::npos);
}

} // namespace
