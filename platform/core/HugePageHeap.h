#pragma once
// A library of a million songs is a gigabyte of small allocations. glibc's malloc backs its
// heaps with huge pages only when told so before the program starts (its tunables are read
// at load time), and then the first use of that memory costs one page fault per 2 MB instead
// of one per 4 KB: on a virtual machine, a second or more of a large library's load.

namespace quavera {

// Runs the program again, once, in its own process, with malloc set to use huge pages
// (keeping any tunables the environment gives after them, so that the user's win). Returns
// when it has run again already, or when it cannot: the program then goes on as it is.
void startWithHugePageHeap(char** argv);

} // namespace quavera
