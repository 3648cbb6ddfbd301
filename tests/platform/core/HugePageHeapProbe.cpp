// Starts as the application does, then makes many small allocations, as a library's load
// does, and tells what it ran with.
#include "platform/core/HugePageHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

int main(int, char** argv) {
    std::printf("started pid=%d\n", static_cast<int>(::getpid()));
    std::fflush(stdout);
    quavera::startWithHugePageHeap(argv);
    std::vector<char*> pieces;
    for (int i = 0; i < 200000; ++i) {
        pieces.push_back(static_cast<char*>(std::malloc(200)));
        std::memset(pieces.back(), 1, 200);
    }
    long hugeKb = 0;
    if (std::FILE* smaps = std::fopen("/proc/self/smaps_rollup", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, smaps))
            std::sscanf(line, "AnonHugePages: %ld kB", &hugeKb);
        std::fclose(smaps);
    }
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("tunables=%s huge_kb=%ld\n", tunables ? tunables : "", hugeKb);
    for (char* piece : pieces)
        std::free(piece);
    return 0;
}
