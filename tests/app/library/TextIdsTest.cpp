#include "app/library/TextIds.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using namespace quavera;

// Against a plain numbering by std::map, over enough texts to make the table grow many
// times, with repeats, the empty text, texts that differ only in case or length.
TEST(TextIds, NumbersDistinctTextsInOrderOfFirstAppearance) {
    std::vector<std::string> texts;
    for (int i = 0; i < 50000; ++i) {
        texts.push_back("Song " + std::to_string(i % 7919));
        texts.push_back(i % 3 ? "song " + std::to_string(i % 101) : std::string());
        texts.push_back(std::string(static_cast<std::size_t>(i % 40), 'a'));
    }
    TextIds ids;
    std::map<std::string, std::uint32_t> reference;
    for (const std::string& text : texts) {
        const auto expected =
            reference.try_emplace(text, static_cast<std::uint32_t>(reference.size())).first->second;
        ASSERT_EQ(ids.idOf(text), expected) << text;
    }
    ASSERT_EQ(ids.texts().size(), reference.size());
    for (const auto& [text, id] : reference) {
        EXPECT_EQ(ids.texts()[id], text);
    }
}

} // namespace
