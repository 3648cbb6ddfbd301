#pragma once
// A library of a million songs is a gigabyte of small allocations, made by the threads that
// read it. The first use of memory costs a page fault per 4 KB, on a virtual machine a second
// or more for such a library; on huge pages it costs one per 2 MB. glibc's malloc takes huge
// pages only where asked: these two calls ask for them on the heaps a load fills.

#include <cstdint>
#include <vector>

namespace quavera {

// Makes malloc grow its heaps 64 MB at a time, so that whole huge pages fit in what it adds.
// Called once, at the start of the program: heaps made before keep their small steps.
void growHeapsInLargeSteps();

// For a thread that fills its heap: asks for huge pages on the malloc heap the thread is
// allocating from, once per heap. glibc gives each thread's arena heaps of 64 MB aligned to
// their size (its own lookup from a pointer to its heap relies on it); the request is advice
// only, so a wrong guess about the layout costs a system call and nothing else.
class HugePagesForThisThreadsHeap {
public:
    // Cheap enough to call every thousand allocations or so.
    void ask();

private:
    std::vector<std::uintptr_t> asked_;
};

} // namespace quavera
