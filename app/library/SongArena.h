#pragma once
// The songs of a load are many, made together and mostly dropped together. Made from large
// blocks on huge pages, they lie side by side in the order read: loading pays one page fault
// per block instead of one per 4 KB, and a walk over a long list does not wait on a page
// table lookup for every song. A block goes back to the system with its last song.

#include "app/library/SongObj.h"

#include <cstddef>
#include <utility>

namespace quavera {

// One per reading thread, for the time it reads; the songs it made outlive it.
class SongArena {
public:
    SongArena() = default;
    ~SongArena();
    SongArena(SongArena&& other) noexcept
        : block_(std::exchange(other.block_, nullptr)), used_(std::exchange(other.used_, 0)) {}
    SongArena(const SongArena&) = delete;
    SongArena& operator=(const SongArena&) = delete;

    SongRef make(SongProperties properties);

    // Blocks made and not yet given back, by all arenas of the process, and their size.
    static std::size_t blocksHeld();
    static constexpr std::size_t blockSize = std::size_t{4} << 20;

    struct Block;

private:
    template <typename T> friend struct SongArenaAllocator;
    void* place(std::size_t size);

    Block* block_ = nullptr;
    std::size_t used_ = 0;
};

} // namespace quavera
