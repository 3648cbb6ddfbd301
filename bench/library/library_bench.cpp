// Measures the library core on a generated library file; run_library_bench.sh runs each mode
// in its own process (so each peak resident size is its own) next to the peers.
//   load FILE      parse + records, best of 3 runs
//   libplist FILE  libplist's plist_from_xml on the same bytes, best of 3 runs
//   ops FILE       showList of the master playlist (the first, then the median), a plain
//                  walk over the shown songs, searches, sorts by artist and by time
//   memory FILE    heap bytes per song, split into texts and the rest

#include "app/library/Library.h"
#include "app/library/LibraryLoader.h"
#include "app/library/SongArena.h"
#include "platform/core/HugePageHeap.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <quavera/plist/MappedFile.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#ifdef QUAVERA_HAVE_LIBPLIST
#include <plist/plist.h>
#endif

namespace {

// CPU time of the process: the machine is shared, and wall time would count the others' work.
double cpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double millisecondsOf(const std::function<void()>& work) {
    const double start = cpuMilliseconds();
    work();
    return cpuMilliseconds() - start;
}

double best(int runs, const std::function<void()>& work) {
    double result = 1e300;
    for (int i = 0; i < runs; ++i) {
        result = std::min(result, millisecondsOf(work));
    }
    return result;
}

double median(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(millisecondsOf(work));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int load(const char* path) {
    std::size_t songs = 0;
    std::size_t lists = 0;
    double ms = 1e300;
    for (int run = 0; run < 3; ++run) {
        quavera::LibraryContent content;
        ms = std::min(ms, millisecondsOf([&] { content = quavera::readLibraryFile(path); }));
        songs = content.fullArray.size();
        lists = content.playLists.size();
    }
    std::printf("load_ms=%.1f songs=%zu playlists=%zu peak_kb=%ld\n", ms, songs, lists,
                peakKilobytes());
    return songs ? 0 : 1;
}

int libplist(const char* path) {
#ifdef QUAVERA_HAVE_LIBPLIST
    auto file = quavera::plist::MappedFile::open(path);
    if (!file) {
        return 1;
    }
    // libplist parses from a buffer it is given whole; read the bytes in first, as it must.
    const std::string bytes(file->bytes());
    file.reset();
    bool parsed = false;
    const double ms = best(3, [&] {
        plist_t root = nullptr;
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
        parsed = root != nullptr;
        plist_free(root);
    });
    std::printf("load_ms=%.1f parsed=%d peak_kb=%ld\n", ms, parsed ? 1 : 0, peakKilobytes());
    return parsed ? 0 : 1;
#else
    (void)path;
    std::printf("libplist not available\n");
    return 1;
#endif
}

volatile std::int64_t walkSink = 0;

int ops(const char* path) {
    quavera::Library library;
    if (library.loadLibrary(path) != quavera::LoadStatus::Loaded || library.playLists().empty()) {
        return 1;
    }
    const double showFirst = millisecondsOf([&] { library.showList(0); });
    const double show = median(7, [&] { library.showList(0); });
    const std::size_t shown = library.records().size();
    // The least a walk over the shown songs costs: one number read from each record, in the
    // shown order (by name, so spread over the heap). Its 200k/100k ratio is what touching
    // twice as many records costs on this machine, the floor for the ratios of the others.
    const double walk = median(7, [&] {
        std::int64_t sum = 0;
        for (const quavera::SongRef& song : library.records()) {
            sum += song->properties().rating.integer();
        }
        walkSink = sum;
    });
    const double search = median(7, [&] { library.search("ove"); });
    const std::size_t found = library.records().size();
    const double searchUnicode = median(7, [&] { library.search("bj\xC3\xB6"); });
    std::vector<double> sorts;
    for (int i = 0; i < 7; ++i) {
        library.search("");
        sorts.push_back(millisecondsOf([&] { library.sortWithDescriptor({"artist", true}); }));
    }
    std::sort(sorts.begin(), sorts.end());
    const double sortTime = median(7,
                                   [&] {
                                       library.sortWithDescriptor({"time", true});
                                       library.sortWithDescriptor({"time", false});
                                   }) /
                            2;
    std::printf("songs=%zu show_first_ms=%.1f show_ms=%.1f shown=%zu walk_ms=%.2f search_ms=%.1f "
                "found=%zu search_unicode_ms=%.1f sort_artist_ms=%.1f sort_time_ms=%.1f\n",
                library.fullArray().size(), showFirst, show, shown, walk, search, found,
                searchUnicode, sorts[3], sortTime);
    return 0;
}

// Heap bytes of a text beyond its record: nothing when it fits in the record itself.
std::size_t textHeap(const std::string& s) {
    return s.capacity() > 15 ? malloc_usable_size(const_cast<char*>(s.data())) + sizeof(void*) : 0;
}

int memory(const char* path) {
    malloc_trim(0);
    // Heap in use, counting the large blocks malloc maps on their own and the blocks the
    // songs of a load come from.
    auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd +
               quavera::SongArena::blocksHeld() * quavera::SongArena::blockSize;
    };
    const std::size_t before = inUse();
    quavera::Library library;
    if (library.loadLibrary(path) != quavera::LoadStatus::Loaded || library.fullArray().empty()) {
        return 1;
    }
    const std::size_t after = inUse();
    std::size_t texts = 0;
    for (const auto& song : library.fullArray()) {
        const auto& p = song->properties();
        texts += textHeap(p.name) + textHeap(p.artist) + textHeap(p.album) + textHeap(p.fpath);
    }
    std::size_t playlists = 0;
    for (const auto& list : library.playLists()) {
        playlists += sizeof(list) +
                     list.properties().entries.capacity() * sizeof(quavera::TrackItem) +
                     textHeap(list.properties().pname);
    }
    const double n = static_cast<double>(library.fullArray().size());
    const double total = static_cast<double>(after - before);
    std::printf("songs=%zu heap_per_song=%.0f texts_per_song=%.0f playlists_per_song=%.0f "
                "record_per_song=%.0f sizeof_SongObj=%zu\n",
                library.fullArray().size(), total / n, static_cast<double>(texts) / n,
                static_cast<double>(playlists) / n,
                (total - static_cast<double>(texts) - static_cast<double>(playlists)) / n,
                sizeof(quavera::SongObj));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // As the application runs.
    quavera::growHeapsInLargeSteps();
    if (argc != 3) {
        std::fprintf(stderr, "usage: library_bench load|libplist|ops|memory FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "load")
        return load(argv[2]);
    if (mode == "libplist")
        return libplist(argv[2]);
    if (mode == "ops")
        return ops(argv[2]);
    if (mode == "memory")
        return memory(argv[2]);
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
