#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

std::string outputOf(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

bool hugePagesOnRequest() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes((std::istreambuf_iterator<char>(setting)), {});
    return modes.find("[always]") != std::string::npos ||
           modes.find("[madvise]") != std::string::npos;
}

TEST(HugePageHeap, TheProgramRunsAgainOnceInItsOwnProcessWithMallocOnHugePages) {
    const std::string out = outputOf("GLIBC_TUNABLES=glibc.malloc.perturb=0 " HUGE_PAGE_HEAP_PROBE);
    std::istringstream lines(out);
    std::string first, second, last;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, last);
    EXPECT_TRUE(first.starts_with("started pid=")) << out;
    EXPECT_EQ(first, second) << "the same process starts twice: " << out;
    // The user's own tunables come last, so that they win.
    EXPECT_TRUE(last.starts_with("tunables=glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864:"
                                 "glibc.malloc.perturb=0 "))
        << out;
    if (hugePagesOnRequest()) {
        EXPECT_EQ(last.find("huge_kb=0"), std::string::npos) << "40 MB of small pieces: " << out;
    }
}

} // namespace
