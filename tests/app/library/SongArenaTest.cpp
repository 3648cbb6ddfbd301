/*
 * Checks how long the memory blocks of a SongArena live: they outlast the arena and go once no
 * strong or weak reference points into them.
 */
#include "app/library/SongArena.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;

std::vector<SongRef> songsMadeIn(SongArena& arena, int count) {
    std::vector<SongRef> songs;
    for (int i = 0; i < count; ++i) {
        SongProperties p;
        p.trackID = Number(i);
        // Too long for a string's in-place buffer, so the text needs memory of its own.
        p.name = "A song whose name is too long to fit in place " + std::to_string(i);
        songs.push_back(arena.make(std::move(p)));
    }
    return songs;
}

TEST(SongArena, SongsOutliveTheirArenaAndTheirBlocksGoWithTheLastOfThem) {
    // The count is not tied to one arena, so the test compares differences.
    const std::size_t before = SongArena::blocksHeld();
    std::vector<SongRef> songs;
    {
        SongArena arena;
        songs = songsMadeIn(arena, 30000);
    }
    const std::size_t held = SongArena::blocksHeld() - before;
    EXPECT_GE(held, 3u) << "30,000 songs take several blocks";
    for (int i = 0; i < 30000; i += 997) {
        EXPECT_EQ(songs[i]->properties().trackID.intValue(), i);
        EXPECT_EQ(songs[i]->properties().name,
                  "A song whose name is too long to fit in place " + std::to_string(i));
    }

    // Every block still holds a song while every other song remains.
    for (std::size_t i = 1; i < songs.size(); i += 2)
        songs[i].reset();
    EXPECT_EQ(SongArena::blocksHeld() - before, held);

    // A weak reference keeps its song's memory, not the song.
    std::weak_ptr<SongObj> watcher = songs[0];
    songs.clear();
    EXPECT_TRUE(watcher.expired());
    // The one block still held is the one with the watched song; the rest went with clear().
    EXPECT_EQ(SongArena::blocksHeld(), before + 1);
    watcher.reset();
    EXPECT_EQ(SongArena::blocksHeld(), before);
}

} // namespace
