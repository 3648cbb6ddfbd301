#include "platform/core/HugePageHeap.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace quavera {

namespace {

constexpr const char* kStarted = "QUAVERA_HUGE_PAGE_HEAP";

// Huge pages for malloc's own heaps, grown 64 MB at a time so that whole huge pages fit.
constexpr const char* kTunables = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";

} // namespace

void startWithHugePageHeap(char** argv) {
    if (std::getenv(kStarted) != nullptr) {
        return;
    }
    std::string tunables = kTunables;
    if (const char* given = std::getenv("GLIBC_TUNABLES"); given != nullptr && *given != '\0') {
        tunables += ':';
        tunables += given;
    }
    ::setenv(kStarted, "1", 1);
    ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // Not run again: the environment keeps the settings for the programs this one starts.
}

} // namespace quavera
