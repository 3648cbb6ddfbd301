/*
 * Checks how paths, times and sizes become the text shown to the user, mostly with inputs at the
 * edge of a rule.
 */
#include "app/library/Display.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;

struct PathCase {
    const char* path;
    const char* last;
};

class LastPathComponent : public testing::TestWithParam<PathCase> {};

TEST_P(LastPathComponent, IsTheFileName) {
    EXPECT_EQ(lastPathComponent(GetParam().path), GetParam().last);
}

// A slash at the end is dropped before the last part is taken, but "/" alone stays as it is.
INSTANTIATE_TEST_SUITE_P(Display, LastPathComponent,
                         testing::Values(PathCase{"/Music/a b.mp3", "a b.mp3"},
                                         PathCase{"/Music/", "Music"}, PathCase{"/", "/"},
                                         PathCase{"a.mp3", "a.mp3"}, PathCase{"", ""},
                                         PathCase{"//server/share/x.flac", "x.flac"}));

// Milliseconds are cut to whole seconds, not rounded: 61500 gives 61, so 1:01. Minutes run past 59
// without hours: 3723 seconds are 62 * 60 + 3.
TEST(Display, TimeAsMinutesAndSeconds) {
    EXPECT_EQ(formatTime(Number(245000)), "4:05");
    EXPECT_EQ(formatTime(Number(999)), "0:00");
    EXPECT_EQ(formatTime(Number(3723000)), "62:03");
    EXPECT_EQ(formatTime(Number(61500.0)), "1:01");
}

// 1048575 / 1024 is about 1023.999, which one decimal would round up to 1024.0, so that size has
// to be given in megabytes already.
TEST(Display, SizeInKilobytesOrMegabytes) {
    EXPECT_EQ(formatSize(Number(std::int64_t{4404019})), "4.2 MB");
    EXPECT_EQ(formatSize(Number(1.0)), "0.0 KB");
    EXPECT_EQ(formatSize(Number(25.0 * 1024)), "25.0 KB");
    EXPECT_EQ(formatSize(Number(1048575.0)), "1.0 MB"); // never "1024.0 KB"
}

} // namespace
