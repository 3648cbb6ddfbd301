// Test helper: makes 1,000 changes to the store at STORE through the writer thread and writes
// the sequence number of each to standard output once its transaction has committed. The test
// kills it with SIGKILL at a random moment.
//   store_kill_child STORE ROUND

#include "app/store/StoreWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: store_kill_child STORE ROUND\n", stderr);
        return 2;
    }
    const std::int64_t round = std::atoll(argv[2]);
    quavera::store::OpenOutcome opened = quavera::store::LibraryStore::open(argv[1]);
    if (!opened.store) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return 1;
    }
    quavera::store::StoreWriter writer(*opened.store);
    for (std::int64_t i = 0; i < 1000; ++i) {
        const auto song = static_cast<std::uint64_t>(round * 10000 + i);
        writer.post(
            [song, i](quavera::store::LibraryStore& store) {
                store.setSongValue("pid:KILL", song, "rating", i);
            },
            [i](const std::string& error) {
                if (error.empty()) {
                    // Unbuffered, so what the test reads is exactly what was committed.
                    const std::string line = std::to_string(i) + "\n";
                    (void)!::write(STDOUT_FILENO, line.data(), line.size());
                }
            });
    }
    writer.flush();
    return writer.lastError().empty() ? 0 : 1;
}
