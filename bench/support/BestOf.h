#pragma once
// The processor time a piece of work takes, at its best of a few runs: what is left when the
// machine's other work is not in the way.

#include <algorithm>
#include <ctime>
#include <functional>

namespace quavera::bench {

inline double cpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double best(int runs, const std::function<void()>& work) {
    double result = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMilliseconds();
        work();
        result = std::min(result, cpuMilliseconds() - start);
    }
    return result;
}

} // namespace quavera::bench
