// Fills a thread's malloc heap with small allocations, as a library's load does, asking for
// huge pages on it ("ask") or not ("plain"), and tells how much of its memory is on them.
#include "platform/core/HugePageHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    const bool ask = argc == 2 && std::strcmp(argv[1], "ask") == 0;
    quavera::growHeapsInLargeSteps();
    std::vector<char*> pieces;
    std::thread([&] {
        quavera::HugePagesForThisThreadsHeap hugePages;
        for (int i = 0; i < 200000; ++i) {
            if (ask && i % 1024 == 0)
                hugePages.ask();
            pieces.push_back(static_cast<char*>(std::malloc(200)));
            std::memset(pieces.back(), 1, 200);
        }
    }).join();
    long hugeKb = 0;
    if (std::FILE* smaps = std::fopen("/proc/self/smaps_rollup", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, smaps))
            std::sscanf(line, "AnonHugePages: %ld kB", &hugeKb);
        std::fclose(smaps);
    }
    std::printf("huge_kb=%ld\n", hugeKb);
    for (char* piece : pieces)
        std::free(piece);
    return 0;
}
