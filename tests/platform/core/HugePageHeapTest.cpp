/*
 * Runs the probe program once asking for huge pages and once not, and compares the kilobytes it
 * prints. Separate processes keep one run's heap from affecting the other.
 */
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// Returns -1 when the probe cannot be run or prints something else, which the test tells apart
// from a true 0.
long hugeKilobytesOf(const std::string& mode) {
    long kb = -1;
    if (std::FILE* pipe = ::popen((std::string(HUGE_PAGE_HEAP_PROBE " ") + mode).c_str(), "r")) {
        if (std::fscanf(pipe, "huge_kb=%ld", &kb) != 1)
            kb = -1;
        ::pclose(pipe);
    }
    return kb;
}

std::string hugePageMode() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string modes((std::istreambuf_iterator<char>(setting)), {});
    // The kernel puts the active mode in brackets, as in "always [madvise] never".
    for (const char* mode : {"always", "madvise", "never"})
        if (modes.find(std::string("[") + mode + "]") != std::string::npos)
            return mode;
    return "";
}

TEST(HugePageHeap, AThreadThatAsksGetsHugePagesForItsHeap) {
    const long asked = hugeKilobytesOf("ask");
    const long plain = hugeKilobytesOf("plain");
    ASSERT_GE(asked, 0);
    ASSERT_GE(plain, 0);
    const std::string mode = hugePageMode();
    if (mode == "never" || mode.empty())
        GTEST_SKIP() << "this system gives no huge pages";
    EXPECT_GE(asked, 16 * 1024) << "40 MB of small pieces, most of them on huge pages";
    if (mode == "madvise")
        EXPECT_LT(plain, asked / 4) << "without asking, hardly any";
}

} // namespace
