#pragma once
// Walking a list of many songs reads each song's record, and the records lie spread over the
// heap: every read waits on memory, and the waits grow with the library's size. Asking for
// the record a few songs ahead lets those waits overlap, so the walk stays linear.

#include <cstddef>
#include <cstdint>

namespace quavera {

// How many songs ahead of the one being read: enough to cover a wait on memory.
inline constexpr std::size_t kReadAhead = 16;

// A hint only: p may point anywhere, nothing is read.
inline void readSoon(const void* p) {
    __builtin_prefetch(p);
}

// A shared record's use count sits just before the record when it was made by make_shared;
// dropping or copying a reference writes it.
inline void countSoon(const void* record) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(record) - 8),
                       1);
}

} // namespace quavera
