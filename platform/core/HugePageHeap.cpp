/*
 * Tunes glibc malloc for a heavy load: one call sets the growth step, the other finds the calling
 * thread's heap through a throwaway allocation and advises the kernel once per heap.
 */
#include "platform/core/HugePageHeap.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>

namespace quavera {

namespace {

constexpr std::uintptr_t kHeapSize = std::uintptr_t{64} << 20;

} // namespace

void growHeapsInLargeSteps() {
    ::mallopt(M_TOP_PAD, static_cast<int>(kHeapSize));
}

void HugePagesForThisThreadsHeap::ask() {
    void* probe = std::malloc(64);
    // Clearing the low 26 bits rounds down to a 64 MB boundary: 0x7f0005001040 becomes
    // 0x7f0004000000.
    const std::uintptr_t heap = reinterpret_cast<std::uintptr_t>(probe) & ~(kHeapSize - 1);
    std::free(probe);
    if (probe == nullptr || std::find(asked_.begin(), asked_.end(), heap) != asked_.end()) {
        return;
    }
    asked_.push_back(heap);
    ::madvise(reinterpret_cast<void*>(heap), kHeapSize, MADV_HUGEPAGE);
}

} // namespace quavera
