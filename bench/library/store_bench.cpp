// Measures the library store on a generated library file; run_library_bench.sh runs it next to
// the plain load.
//   prepare FILE STORE  makes STORE with 10,000 changes for the library in FILE
//   load FILE STORE     the load of FILE alone and with the stored changes, best of 5 runs each
//   write STORE         the time of one stored change, committed: median and worst of 200

#include "app/library/PersistentID.h"
#include "app/store/ApplyChanges.h"
#include "app/store/StoreWriter.h"
#include "app/store/StoredLibrary.h"
#include "bench/support/BestOf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quavera;
using namespace quavera::store;

using bench::best;
using bench::cpuMilliseconds;

// 10,000 changes as a user might make them: values of 6,000 songs, 2,000 songs removed, 500
// imported, 1,000 playlist changes on the file's playlists, 500 playlists made here.
int prepare(const char* file, const char* storePath) {
    // Only the song ids, the playlist ids and the library key of this content are used below; the
    // file itself is not written.
    const ShownLibrary shown = readLibraryWithChanges(file, nullptr);
    const SongList& songs = shown.content.fullArray;
    const auto& lists = shown.content.playLists;
    OpenOutcome opened = LibraryStore::open(storePath);
    // Empty lists must stop here, because the picks below take a random number modulo the list
    // size, and modulo zero is undefined.
    if (!opened.store || songs.empty() || lists.empty()) {
        return 1;
    }
    // The fixed seed makes the picks repeat from run to run for the same file. The ids from
    // newPersistentID() do not come from this generator.
    std::mt19937_64 random(14);
    // Songs are drawn with replacement, so several changes can land on one song.
    auto song = [&] { return songs[random() % songs.size()]->properties().history.persistentID; };
    auto someSongs = [&](int n) {
        std::vector<std::uint64_t> ids;
        for (int i = 0; i < n; ++i) {
            ids.push_back(song());
        }
        return ids;
    };
    const std::string& key = shown.libraryKey;
    // Every change goes through the store handed to this one call, so the thousands of writes
    // share a transaction instead of each paying for its own.
    opened.store->inOneTransaction([&](LibraryStore& s) {
        for (int i = 0; i < 6000; ++i) {
            switch (i % 3) {
            case 0:
                // Here i is a multiple of 3, so i % 6 is 0 or 3 and the rating is 0 or 60: i = 3
                // gives 60, i = 6 gives 0.
                s.setSongValue(key, song(), "rating", std::int64_t{20 * (i % 6)});
                break;
            case 1:
                s.setSongValue(key, song(), field::playCount, std::int64_t{i});
                break;
            default:
                s.setSongValue(key, song(), "name", "Edited " + std::to_string(i));
            }
        }
        // These draws are independent of the ones above, so a removed song may also have edited
        // values.
        for (int i = 0; i < 2000; ++i) {
            s.hideSong(key, song());
        }
        for (int i = 0; i < 500; ++i) {
            SongProperties p;
            p.history.persistentID = newPersistentID();
            p.name = "Imported " + std::to_string(i);
            p.fpath = "/home/u/Music/imported/" + std::to_string(i) + ".flac";
            s.addImportedSong(key, p);
        }
        for (int i = 0; i < 1000; ++i) {
            // Odd turns rename and even turns replace the items, 500 of each, and one playlist can
            // be drawn for both.
            const std::uint64_t list = lists[random() % lists.size()].properties().persistentID;
            if (i % 2) {
                s.renamePlaylist(key, list, "Renamed " + std::to_string(i));
            } else {
                s.setPlaylistItems(key, list, someSongs(50));
            }
        }
        for (int i = 0; i < 500; ++i) {
            // The same new id ties the two calls together: the playlist is added first, then given
            // its items.
            const std::uint64_t made = newPersistentID();
            s.addPlaylist(key, made, "Made " + std::to_string(i));
            s.setPlaylistItems(key, made, someSongs(20));
        }
    });
    std::printf("prepared=10000\n");
    return 0;
}

// The two loads alternate, so a busy machine slows both alike; each figure is its best run.
int load(const char* file, const char* storePath) {
    // Opening is timed on its own because it happens once, outside the loop, and is in neither
    // load figure.
    const double openStart = cpuMilliseconds();
    OpenOutcome opened = LibraryStore::open(storePath);
    const double open = cpuMilliseconds() - openStart;
    if (!opened.store) {
        return 1;
    }
    // The start values are larger than any real time, so the first std::min replaces them.
    double fileOnly = 1e300, withChanges = 1e300, readMs = 1e300, applyMs = 1e300;
    std::size_t plain = 0, shown = 0;
    for (int run = 0; run < 7; ++run) {
        fileOnly =
            std::min(fileOnly, best(1, [&] { plain = readLibraryFile(file).fullArray.size(); }));
        withChanges = std::min(withChanges, best(1, [&] {
                                   LibraryContent content = readLibraryFile(file);
                                   // The clock is read after the file load, so readMs covers
                                   // finding the library key and reading the changes, and applyMs
                                   // only applyChanges.
                                   const double start = cpuMilliseconds();
                                   StoredChanges changes =
                                       opened.store->readChanges(libraryKeyOf(content, file));
                                   const double read = cpuMilliseconds();
                                   applyChanges(content, changes);
                                   // Each minimum is kept on its own, so the best read and the
                                   // best apply may come from different runs.
                                   readMs = std::min(readMs, read - start);
                                   applyMs = std::min(applyMs, cpuMilliseconds() - read);
                                   shown = content.fullArray.size();
                               }));
    }
    // added_pct is built from the two parts, not from the difference of the two loads: 3 ms read
    // and 2 ms applied on a 100 ms file print 5.0.
    std::printf("file_ms=%.1f with_changes_ms=%.1f added_pct=%.1f read_changes_ms=%.1f "
                "apply_ms=%.1f open_store_ms=%.1f songs=%zu songs_shown=%zu\n",
                fileOnly, withChanges, 100.0 * (readMs + applyMs) / fileOnly, readMs, applyMs, open,
                plain, shown);
    return 0;
}

// Works on a copy, so the caller's order stays. The rank is cut down to a whole index: of 200
// values, 0.5 gives 99.5 and so index 99, and 1.0 gives index 199, the largest. v must not be
// empty, since size() - 1 would wrap around.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// Wall time: a commit waits for the disk, which CPU time would not show.
int write(const char* storePath) {
    OpenOutcome opened = LibraryStore::open(storePath);
    if (!opened.store) {
        return 1;
    }
    std::vector<double> commit;
    std::vector<double> post;
    {
        // The inner block ends the writer while the store it was given still exists, and before
        // the figures are printed.
        StoreWriter writer(*opened.store);
        for (int i = 0; i < 200; ++i) {
            auto start = std::chrono::steady_clock::now();
            opened.store->setSongValue("pid:BENCH", static_cast<std::uint64_t>(i) + 1, "rating",
                                       std::int64_t{i % 101});
            commit.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            start = std::chrono::steady_clock::now();
            // i is captured by value because the change may run after post() has returned. Ids
            // 1000 to 1199 stay clear of the direct writes' 1 to 200. Only the call to post() is
            // timed.
            writer.post([i](LibraryStore& s) {
                s.setSongValue("pid:BENCH", static_cast<std::uint64_t>(i) + 1000, "rating",
                               std::int64_t{1});
            });
            post.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            // The flush sits outside both timed spans and before the next direct write, to keep
            // posted work out of the next commit's figure.
            writer.flush();
        }
    }
    std::printf("commit_median_ms=%.2f commit_worst_ms=%.2f post_median_ms=%.4f "
                "post_worst_ms=%.4f\n",
                percentile(commit, 0.5), percentile(commit, 1.0), percentile(post, 0.5),
                percentile(post, 1.0));
    return 0;
}

} // namespace

// argc counts the program name, so prepare and load need 4 and write needs 3. A wrong mode or
// count returns 2; a mode that cannot open its store returns 1.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "prepare" && argc == 4)
        return prepare(argv[2], argv[3]);
    if (mode == "load" && argc == 4)
        return load(argv[2], argv[3]);
    if (mode == "write" && argc == 3)
        return write(argv[2]);
    std::fprintf(stderr, "usage: store_bench prepare|load FILE STORE | write STORE\n");
    return 2;
}
