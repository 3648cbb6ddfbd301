// quavera-librarygen [--tracks N] [--playlists N] [--seed N] FILE
#include "library_generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Options and the file name may come in any order, and a repeated option overrides the earlier
// one. Exit code 2 means bad usage, 1 a failed open or write.
int main(int argc, char** argv) {
    quavera::librarygen::LibraryShape shape;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        // An option standing last has no value and ends up in the usage branch.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--tracks") && hasValue) {
            shape.tracks = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--playlists") && hasValue) {
            shape.playlists = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--seed") && hasValue) {
            shape.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            // Clearing path makes the check after the loop print the usage, even if a file name
            // was already seen.
            path = nullptr;
            break;
        }
    }
    if (!path || shape.tracks < 0 || shape.playlists < 0) {
        std::fprintf(stderr,
                     "usage: quavera-librarygen [--tracks N] [--playlists N] [--seed N] FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::perror(path);
        return 1;
    }
    const bool ok = quavera::librarygen::writeLibrary(out, shape);
    // fclose comes first so that the file is closed even after a failed write; it can itself fail
    // on the last buffered bytes.
    return std::fclose(out) == 0 && ok ? 0 : 1;
}
