#pragma once
// Work over many songs or texts, shared by two threads: below a size where starting a thread
// costs more than it saves, one does it all.

#include <cstddef>
#include <future>

namespace quavera {

inline constexpr std::size_t kHalvedFrom = 20000;

// Where the first of the two parts of n items ends: n itself when n is not worth halving.
inline std::size_t firstHalfEnd(std::size_t n) {
    return n < kHalvedFrom ? n : n / 2;
}

// work(from, to) over [0, middle) and [middle, n), the second part on a thread of its own.
template <typename Work> void inHalves(std::size_t n, Work work) {
    const std::size_t middle = firstHalfEnd(n);
    if (middle == n) {
        work(std::size_t{0}, n);
        return;
    }
    auto second = std::async(std::launch::async, [&] { work(middle, n); });
    work(std::size_t{0}, middle);
    second.get();
}

} // namespace quavera
