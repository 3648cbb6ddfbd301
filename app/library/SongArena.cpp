#include "app/library/SongArena.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace quavera {

namespace {

constexpr std::size_t kBlockSize = SongArena::blockSize;
constexpr std::size_t kAlign = alignof(std::max_align_t);

std::atomic<std::size_t> blocksHeld_{0};

// The arena make() is placing a song for; the allocator of make_shared has no state of its
// own, so that a song's control block is laid out as make_shared lays it out.
thread_local SongArena* placing = nullptr;

} // namespace

// Its songs and, while it is the current block, its arena each hold it once.
struct SongArena::Block {
    std::atomic<std::size_t> holds{1};

    // Huge pages for all but a load's first block, so that a small library touches little.
    static Block* create(bool hugePages) {
        // Twice the size, so that an aligned block lies within; the rest goes back at once.
        void* raw = ::mmap(nullptr, 2 * kBlockSize, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto begin = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (begin + kBlockSize - 1) & ~(kBlockSize - 1);
        if (aligned > begin)
            ::munmap(raw, aligned - begin);
        if (const std::uintptr_t tail = begin + 2 * kBlockSize - (aligned + kBlockSize); tail > 0)
            ::munmap(reinterpret_cast<void*>(aligned + kBlockSize), tail);
        void* block = reinterpret_cast<void*>(aligned);
        if (hugePages)
            ::madvise(block, kBlockSize, MADV_HUGEPAGE);
        blocksHeld_.fetch_add(1, std::memory_order_relaxed);
        return new (block) Block;
    }

    static Block* of(const void* p) {
        return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlockSize - 1));
    }

    void release() {
        if (holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            this->~Block();
            ::munmap(this, kBlockSize);
            blocksHeld_.fetch_sub(1, std::memory_order_relaxed);
        }
    }
};

constexpr std::size_t kFirstPlace = (sizeof(SongArena::Block) + kAlign - 1) & ~(kAlign - 1);

template <typename T> struct SongArenaAllocator {
    using value_type = T;
    SongArenaAllocator() = default;
    template <typename U> SongArenaAllocator(const SongArenaAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(placing->place(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { SongArena::Block::of(p)->release(); }

    template <typename U> bool operator==(const SongArenaAllocator<U>&) const { return true; }
};

void* SongArena::place(std::size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > kBlockSize - kFirstPlace)
        throw std::bad_alloc();
    if (!block_ || used_ + size > kBlockSize) {
        Block* next = Block::create(block_ != nullptr);
        if (block_)
            block_->release();
        block_ = next;
        used_ = kFirstPlace;
    }
    void* p = reinterpret_cast<char*>(block_) + used_;
    used_ += size;
    block_->holds.fetch_add(1, std::memory_order_relaxed);
    return p;
}

SongArena::~SongArena() {
    if (block_)
        block_->release();
}

SongRef SongArena::make(SongProperties properties) {
    placing = this;
    return std::allocate_shared<SongObj>(SongArenaAllocator<SongObj>(), std::move(properties));
}

std::size_t SongArena::blocksHeld() {
    return blocksHeld_.load(std::memory_order_relaxed);
}

} // namespace quavera
