// Adding a folder of songs to the library; run_import_bench.sh runs it next to
// a Python script reading the same files' tags with mutagen.
//   spread BASE OUT N   N copies of the songs in BASE, 100 to a folder, in OUT
//   add DIR             adding DIR to an empty library (each song made the library's record,
//                       every column filled), then rescanning it
//                       unchanged; best of 3 runs each, wall and CPU time

#include "app/import/ImportedSong.h"
#include "app/import/LibraryImport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace quavera::importer;

double cpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wallMilliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(now).count();
}

struct Timing {
    double wall = 1e300;
    double cpu = 1e300;
};

template <typename Run> Timing bestOfThree(Run run) {
    Timing best;
    for (int i = 0; i < 3; ++i) {
        const double wall = wallMilliseconds();
        const double cpu = cpuMilliseconds();
        run();
        best.wall = std::min(best.wall, wallMilliseconds() - wall);
        best.cpu = std::min(best.cpu, cpuMilliseconds() - cpu);
    }
    return best;
}

int spread(const fs::path& base, const fs::path& out, int count) {
    std::vector<fs::path> songs;
    for (const auto& entry : fs::directory_iterator(base))
        songs.push_back(entry.path());
    std::sort(songs.begin(), songs.end());
    if (songs.empty())
        return 1;
    for (int i = 0; i < count; ++i) {
        const fs::path& song = songs[static_cast<size_t>(i) % songs.size()];
        const fs::path folder = out / ("album-" + std::to_string(i / 100));
        fs::create_directories(folder);
        fs::copy_file(song, folder / (std::to_string(i) + '-' + song.filename().string()),
                      fs::copy_options::overwrite_existing);
    }
    return 0;
}

int add(const std::string& folder) {
    const std::atomic<bool> neverCancelled{false};
    ImportResult first;
    // Each song as the library holds it: every column its file fills.
    std::vector<quavera::SongProperties> records;
    const Timing adding = bestOfThree([&] {
        first = importPaths({folder}, {}, {}, neverCancelled);
        records.clear();
        for (const auto& song : first.added)
            records.push_back(songPropertiesOf(song));
    });
    size_t filled = 0;
    for (const auto& p : records)
        filled += !p.genre.empty() && !p.albumArtist.empty() && p.year.intValue() > 0 &&
                  p.trackNumber.intValue() > 0 && p.discNumber.intValue() > 0 && !p.kind.empty() &&
                  p.sampleRate.intValue() > 0;
    KnownFiles known;
    for (const auto& song : first.added)
        known.files[song.path] = {song.modificationTimeNs, song.size};
    known.folders = first.folders;
    ImportResult second;
    const Timing rescanning =
        bestOfThree([&] { second = importPaths({folder}, known, {}, neverCancelled); });
    std::printf("songs=%zu unreadable=%zu columns_filled=%zu add_ms=%.1f add_cpu_ms=%.1f "
                "rescan_ms=%.1f rescan_cpu_ms=%.1f rescan_read=%zu\n",
                first.added.size(), first.unreadable.size(), filled, adding.wall, adding.cpu,
                rescanning.wall, rescanning.cpu, second.added.size() + second.changed.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "spread" && argc == 5)
        return spread(argv[2], argv[3], std::stoi(argv[4]));
    if (mode == "add" && argc == 3)
        return add(argv[2]);
    std::fputs("usage: import_bench spread BASE OUT N | add DIR\n", stderr);
    return 2;
}
