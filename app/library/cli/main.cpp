// quavera-library: what Quavera reads from an iTunes library file, as JSON.
//   dump FILE               songs and playlists
//   show FILE ROW           the song list shown for source row ROW
//   search FILE TEXT        the songs a search for TEXT shows
//   sort FILE KEY asc|desc  the library sorted by KEY
// A file that gives the empty library prints the empty lists (exit 0); a usage error exits 2.

#include "json_output.h"
#include "library/library.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

int usage() {
    std::fputs("usage: quavera-library dump FILE\n"
               "       quavera-library show FILE ROW\n"
               "       quavera-library search FILE TEXT\n"
               "       quavera-library sort FILE KEY asc|desc\n",
               stderr);
    return 2;
}

const char* statusText(quavera::LoadStatus status) {
    switch (status) {
    case quavera::LoadStatus::Loaded:
        return nullptr;
    case quavera::LoadStatus::Unreadable:
        return "cannot read the file";
    case quavera::LoadStatus::Malformed:
        return "not a well-formed property list";
    case quavera::LoadStatus::NotADictionary:
        return "the property list's root is not a dictionary";
    }
    return nullptr;
}

void print(const std::string& json) {
    std::fwrite(json.data(), 1, json.size(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return usage();
    }
    const std::string_view command = argv[1];
    const int expectedArgs = command == "dump" ? 3 : command == "sort" ? 5 : 4;
    if ((command != "dump" && command != "show" && command != "search" && command != "sort") ||
        argc != expectedArgs) {
        return usage();
    }
    int row = 0;
    if (command == "show") {
        const std::string_view text = argv[3];
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            return usage();
        }
    }
    bool ascending = true;
    if (command == "sort") {
        const std::string_view direction = argv[4];
        if (direction != "asc" && direction != "desc") {
            return usage();
        }
        ascending = direction == "asc";
    }

    quavera::Library library;
    if (const char* problem = statusText(library.loadLibrary(argv[2]))) {
        // The empty library is the loader's documented outcome; say why on the side.
        std::fprintf(stderr, "quavera-library: %s: %s; the library is empty\n", argv[2], problem);
    }
    if (command == "dump") {
        print(quavera::cli::libraryJson(library.fullArray(), library.playLists()));
    } else if (command == "show") {
        library.showList(row);
        print(quavera::cli::songsJson(library.records()));
    } else if (command == "search") {
        library.search(argv[3]);
        print(quavera::cli::songsJson(library.records()));
    } else {
        library.search("");
        library.sortWithDescriptor({argv[3], ascending});
        print(quavera::cli::songsJson(library.records()));
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
