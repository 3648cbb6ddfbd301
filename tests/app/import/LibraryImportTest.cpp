// Adding folders: each song once, a second pass that reads nothing, changes
// re-read and removals reported; cancelling; the worker thread.
#include "app/import/LibraryImport.h"

#include "app/import/ImportJob.h"
#include "app/import/ImportedSong.h"
#include "tests/app/import/SongFixtures.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace quavera::importer;
using namespace quavera::test;
namespace fs = std::filesystem;

// Shared by the tests that run an import to its end. Being const, it cannot be set by one test and
// so stop another's import.
const std::atomic<bool> kNeverCancelled{false};

// A music folder with one song of each kind, some in a subfolder, and a file
// that is not music.
struct MusicFolder {
    TemporaryFolder folder;
    std::vector<std::string> songs;
    MusicFolder() {
        for (const auto& info : allSongKinds()) {
            // The count before the push picks the place: index 0 lands at the top, index 1 in
            // Album/, and so on in turn, so the ten kinds split five and five. Tests rely on
            // songs[0] lying at the top and songs[1] in Album/.
            const bool nested = songs.size() % 2 == 1;
            songs.push_back(copySong(info.kind, folder.path(), false,
                                     (nested ? "Album/" : "") + std::string(info.fileName)));
        }
        // Must come after the loop: copySong makes Album/ on the way, and an ofstream does not
        // create missing folders.
        std::ofstream(folder / "Album/notes.txt") << "liner notes";
    }
    std::string path() const { return folder.path().string(); }
};

// What a library would hold after storing a result.
KnownFiles holding(const ImportResult& result, KnownFiles known = {}) {
    // Known comes in by value, so the caller's copy stays as it was and the result is laid over
    // it. Paths in result.removed are not taken out of known.
    for (const auto& song : result.added)
        known.files[song.path] = {song.modificationTimeNs, song.size};
    for (const auto& song : result.changed)
        known.files[song.path] = {song.modificationTimeNs, song.size};
    // The folder times are what lets a later pass leave an unchanged folder unlisted; without them
    // a rescan would have nothing to compare a folder with.
    for (const auto& [folder, mtime] : result.folders)
        known.folders[folder] = mtime;
    return known;
}

// Sorted, so that a comparison does not depend on the order in which the import came upon the
// files.
std::vector<std::string> paths(const std::vector<SongDescription>& songs) {
    std::vector<std::string> out;
    for (const auto& song : songs)
        out.push_back(song.path);
    std::sort(out.begin(), out.end());
    return out;
}

// Works on a copy, because music.songs must keep its creation order for the tests that pick songs
// by index.
std::vector<std::string> sorted(std::vector<std::string> values) {
    std::sort(values.begin(), values.end());
    return values;
}

void touchLater(const std::string& path) {
    // UTIME_OMIT leaves the access time alone. The modification time becomes 4,000,000,000 seconds
    // after 1970, a moment in 2096, so it differs from the stamp of any file just copied, however
    // coarse the file system's clock. In nanoseconds that is 4e18, which still fits a signed
    // 64-bit number.
    const timespec later[2] = {{0, UTIME_OMIT}, {4'000'000'000, 0}};
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
}

TEST(LibraryImport, AddsEverySongOfAFolderTreeWithItsTags) {
    MusicFolder music;
    const ImportResult result = importPaths({music.path()}, {}, {}, kNeverCancelled);
    EXPECT_EQ(paths(result.added), sorted(music.songs));
    // Album/notes.txt lies in the tree too. Met on the way through a folder, a file that is not
    // music is passed over and does not count as unreadable.
    EXPECT_TRUE(result.unreadable.empty());
    for (const auto& song : result.added) {
        EXPECT_EQ(song.artist, kArtist) << song.path;
        // The tolerance is for the lossy formats, which code whole frames and pad the ends; one
        // MP3 frame alone is 1152 samples, about 26 ms at 44.1 kHz.
        EXPECT_NEAR(song.lengthMs, kSongLengthMs, 50) << song.path;
    }
}

// What the file said reaches the song's columns, so an album added from a folder sorts.
TEST(LibraryImport, TheSongRecordCarriesEveryColumnTheFileFills) {
    MusicFolder music;
    const ImportResult result = importPaths({music.path()}, {}, {}, kNeverCancelled);
    // With no songs the loop below would check nothing and the test would pass.
    ASSERT_FALSE(result.added.empty());
    for (const auto& song : result.added) {
        const quavera::SongProperties p = songPropertiesOf(song);
        EXPECT_EQ(p.genre, kGenre) << song.path;
        EXPECT_EQ(p.composer, kComposer) << song.path;
        EXPECT_EQ(p.albumArtist, kAlbumArtist) << song.path;
        EXPECT_EQ(p.comments, kComment) << song.path;
        EXPECT_EQ(p.kind, song.kind) << song.path;
        EXPECT_EQ(p.year, quavera::Number(kYear)) << song.path;
        EXPECT_EQ(p.trackNumber, quavera::Number(kTrack)) << song.path;
        EXPECT_EQ(p.discNumber, quavera::Number(kDisc)) << song.path;
        // Bit rate and sample rate differ from kind to kind, so they are compared with the song's
        // own values, not with a constant.
        EXPECT_EQ(p.bitRate, quavera::Number(song.bitRateKbps)) << song.path;
        EXPECT_EQ(p.sampleRate, quavera::Number(song.sampleRate)) << song.path;
        // Keeps two zeros from passing as agreement in the sample rate check above.
        EXPECT_GT(p.sampleRate.intValue(), 0) << song.path;
    }
}

TEST(LibraryImport, AddsAFileOnceHoweverOftenItIsGiven) {
    MusicFolder music;
    const std::string nested = music.songs[1]; // in Album/
    // Gives a path such as <folder>/Album/../Album/./aac.m4a. The same file is thus named three
    // ways, through its folder, plainly and by this detour, and the import has to bring the paths
    // to one form to see that.
    const std::string roundabout =
        music.path() + "/Album/../Album/./" + fs::path(nested).filename().string();
    const ImportResult result =
        importPaths({music.path(), nested, roundabout}, {}, {}, kNeverCancelled);
    EXPECT_EQ(paths(result.added), sorted(music.songs));
}

TEST(LibraryImport, AddingTwiceAddsNothingAndReadsNoTags) {
    MusicFolder music;
    // The first result, turned into what a library would hold, is the starting point of the second
    // pass; times and sizes must match the disk for a file to be skipped.
    const KnownFiles known = holding(importPaths({music.path()}, {}, {}, kNeverCancelled));
    int songsRead = 0;
    ImportCallbacks callbacks;
    // Called for a song whose tags were read, so a count of zero shows that the second pass got by
    // on times and sizes alone.
    callbacks.songRead = [&](const SongDescription&) { ++songsRead; };
    const ImportResult again = importPaths({music.path()}, known, callbacks, kNeverCancelled);
    EXPECT_TRUE(again.added.empty());
    EXPECT_TRUE(again.changed.empty());
    EXPECT_TRUE(again.removed.empty());
    EXPECT_EQ(sorted(again.skipped), sorted(music.songs));
    EXPECT_EQ(songsRead, 0);
}

TEST(LibraryImport, RescanFindsNewChangedAndRemovedFiles) {
    MusicFolder music;
    const KnownFiles known = holding(importPaths({music.path()}, {}, {}, kNeverCancelled));
    const std::string changed = music.songs[0];
    const std::string removed = music.songs[1];
    // The variant with a cover overwrites songs[0] under its old name; without the name argument
    // it would be called by the fixture's file name for that kind, whatever the song was called
    // before.
    copySong(SongKind::Mp3, fs::path(changed).parent_path(), true, fs::path(changed).filename());
    // A copy made within one tick of the file system's clock could keep the same time, so the
    // change is made certain here. It has to follow the copy, which sets a time of its own.
    touchLater(changed);
    fs::remove(removed);
    const std::string added =
        copySong(SongKind::Flac, music.folder.path(), false, "Album/new.flac");

    const ImportResult rescan = importPaths({music.path()}, known, {}, kNeverCancelled);
    EXPECT_EQ(paths(rescan.added), std::vector{added});
    EXPECT_EQ(paths(rescan.changed), std::vector{changed});
    EXPECT_EQ(rescan.removed, std::vector{removed});
    // Of the ten songs one changed and one is gone, which leaves eight skipped. The new file is in
    // added and does not count here.
    EXPECT_EQ(rescan.skipped.size(), music.songs.size() - 2);
}

// A file whose song the user removed is passed by in a folder, held or new, changed or not;
// given by its own path it is read.
TEST(LibraryImport, AFileTheUserRemovedComesBackOnlyWhenGivenByItself) {
    MusicFolder music;
    const std::string removed = music.songs[1];
    KnownFiles known = holding(importPaths({music.path()}, {}, {}, kNeverCancelled));
    // The path now stands in both known.files and removedByUser: the case of a file still held.
    // Together with the new time set below, it would be reported as changed if the user's removal
    // were not looked at.
    known.removedByUser.insert(removed);
    touchLater(removed);

    const ImportResult rescan = importPaths({music.path()}, known, {}, kNeverCancelled);
    EXPECT_TRUE(rescan.added.empty());
    EXPECT_TRUE(rescan.changed.empty());
    EXPECT_TRUE(rescan.removed.empty()) << "it is on the disk";

    // The other case: nothing is held and only the removal is remembered, so the file would
    // otherwise look new.
    KnownFiles nothingHeld;
    nothingHeld.removedByUser.insert(removed);
    const ImportResult fresh = importPaths({music.path()}, nothingHeld, {}, kNeverCancelled);
    EXPECT_EQ(fresh.added.size(), music.songs.size() - 1);
    // The size alone would also fit if some other song had been left out; this makes sure that it
    // is the removed one.
    EXPECT_EQ(std::count_if(fresh.added.begin(), fresh.added.end(),
                            [&](const SongDescription& song) { return song.path == removed; }),
              0);

    // The same known state as before, but with the file itself as the path to import: being named
    // outranks the remembered removal.
    const ImportResult named = importPaths({removed}, nothingHeld, {}, kNeverCancelled);
    EXPECT_EQ(paths(named.added), std::vector{removed});
}

// A folder whose time is unchanged is not listed again: a file that appeared in
// it without changing that time (as no real file system allows) goes unseen,
// while a changed file inside it is still found.
TEST(LibraryImport, UnchangedFoldersAreNotListedAgain) {
    MusicFolder music;
    const KnownFiles known = holding(importPaths({music.path()}, {}, {}, kNeverCancelled));
    const fs::path album = music.folder.path() / "Album";
    // Taken before the new file is copied in, since adding an entry changes the folder's own
    // modification time.
    struct stat before {};
    ASSERT_EQ(::stat(album.c_str(), &before), 0);
    copySong(SongKind::Wav, album, false, "sneaked-in.wav");
    // Puts back the folder's earlier time to the nanosecond, so that it equals the one in
    // known.folders and the folder counts as unchanged.
    const timespec sameTime[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, album.c_str(), sameTime, 0), 0);
    // Changing a file's time does not touch the time of its folder, so Album/ still looks
    // unchanged and the song can only be found by checking the known file itself.
    touchLater(music.songs[1]);

    const ImportResult rescan = importPaths({music.path()}, known, {}, kNeverCancelled);
    EXPECT_TRUE(rescan.added.empty());
    EXPECT_EQ(paths(rescan.changed), std::vector{music.songs[1]});
}

TEST(LibraryImport, AGoneWatchedFolderReportsItsSongsRemoved) {
    MusicFolder music;
    const KnownFiles known = holding(importPaths({music.path()}, {}, {}, kNeverCancelled));
    const std::string gone = music.path() + "-moved";
    fs::rename(music.folder.path(), gone);
    const ImportResult rescan = importPaths({music.path()}, known, {}, kNeverCancelled);
    // Moved back before the checks: the failing ASSERT below would leave the test early, and
    // TemporaryFolder deletes only the path it was made with, so the moved folder would stay
    // behind.
    fs::rename(gone, music.folder.path());
    EXPECT_EQ(sorted(rescan.removed), sorted(music.songs));
    // The missing folder is reported once as unreadable, not once for each song that was in it.
    ASSERT_EQ(rescan.unreadable.size(), 1u);
    EXPECT_EQ(rescan.unreadable[0].path, music.path());
}

TEST(LibraryImport, ReportsWhatItCouldNotRead) {
    MusicFolder music;
    // The name says FLAC and the content does not, so the file is picked for reading and fails
    // there.
    std::ofstream(music.folder / "broken.flac") << "not a FLAC stream";
    // Album/notes.txt is reached twice, through the folder and by its own path. Only the second
    // counts: a file given by name gets an answer, so it appears exactly once in notSoundFiles and
    // not in unreadable.
    const ImportResult result =
        importPaths({music.path(), music.folder / "Album/notes.txt"}, {}, {}, kNeverCancelled);
    ASSERT_EQ(result.unreadable.size(), 1u);
    EXPECT_EQ(result.unreadable[0].path, music.folder / "broken.flac");
    EXPECT_EQ(result.notSoundFiles, std::vector{music.folder / "Album/notes.txt"});
}

TEST(LibraryImport, ReportsProgressOverTheFilesToRead) {
    MusicFolder music;
    std::vector<std::pair<size_t, size_t>> steps;
    ImportCallbacks callbacks;
    callbacks.progress = [&](size_t done, size_t total) { steps.emplace_back(done, total); };
    importPaths({music.path()}, {}, callbacks, kNeverCancelled);
    const size_t total = music.songs.size();
    // One call before the first file and one for each file: for ten songs that is eleven, from (0,
    // 10) to (10, 10).
    ASSERT_EQ(steps.size(), total + 1);
    EXPECT_EQ(steps.front(), std::pair(size_t{0}, total)) << "known before the first file";
    EXPECT_EQ(steps.back(), std::pair(total, total));
}

TEST(LibraryImport, CancellingStopsAndReportsNoRemovals) {
    MusicFolder music;
    KnownFiles known;
    // This file does not exist, so a pass that ran to its end would report it removed. That makes
    // the empty removed list below mean something.
    known.files[music.path() + "/gone.mp3"] = {1, 1};
    std::atomic<bool> cancel{false};
    ImportCallbacks callbacks;
    // Sets the flag from inside the import, when two files are done. Exactly two songs in the
    // result show that the flag is looked at before the next file, and that what was read already
    // is kept.
    callbacks.progress = [&](size_t done, size_t) {
        if (done == 2)
            cancel = true;
    };
    const ImportResult result = importPaths({music.path()}, known, callbacks, cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.added.size(), 2u);
    // A pass cut short cannot tell a file that is gone from one it did not get to, so it must not
    // report removals.
    EXPECT_TRUE(result.removed.empty());
}

TEST(ImportJob, RunsOnAWorkerThreadAndDeliversTheResult) {
    MusicFolder music;
    std::promise<std::pair<std::thread::id, size_t>> finished;
    // Atomic because the callback counts on the worker thread while the test reads the value on
    // its own.
    std::atomic<size_t> songsRead{0};
    ImportCallbacks callbacks;
    callbacks.songRead = [&](const SongDescription&) { ++songsRead; };
    // Declared after the promise and the counter that its callbacks hold by reference, so it is
    // destroyed before them. A promise takes a value only once, so a second delivery would throw.
    ImportJob job({music.path()}, {}, callbacks, [&](ImportResult result) {
        finished.set_value({std::this_thread::get_id(), result.added.size()});
    });
    const auto [thread, added] = finished.get_future().get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(added, music.songs.size());
    EXPECT_EQ(songsRead.load(), music.songs.size());
}

// The promise for the result lives outside the block, because the result may be delivered while
// the job is being destroyed at the block's end.
TEST(ImportJob, CancelledByItsDestruction) {
    MusicFolder music;
    std::promise<bool> cancelled;
    {
        ImportCallbacks callbacks;
        std::promise<void> started;
        bool once = false;
        callbacks.progress = [&](size_t, size_t) {
            // Progress is reported more than once, but setting the promise a second time would
            // throw.
            if (!once) {
                once = true;
                started.set_value();
                // Holds the worker in its first progress call, so that the destructor can ask for
                // the stop while files are still to be read. Without the pause a fast import could
                // finish first and report cancelled as false.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        };
        // Last in the block, so destroyed first, while once and started, which the callback uses,
        // still exist.
        ImportJob job({music.path()}, {}, callbacks,
                      [&](ImportResult result) { cancelled.set_value(result.cancelled); });
        // Waits until the import is under way; otherwise the job could be destroyed before its
        // work began, which is another case.
        started.get_future().wait();
    }
    EXPECT_TRUE(cancelled.get_future().get());
}

} // namespace
