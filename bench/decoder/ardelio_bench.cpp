// In-process decode speed of the codec on a synthetic 60-second 44.1 kHz
// 16-bit stereo stream (speech-like sweep plus noise), serial and with
// speculative helper threads, and the filter alone (fast against reference). The
// peer comparison with flac and wvunpack is ardelio_vs_peers.sh.
#include "tta_encoder.h"
#include "ttaenc/decompress.h"
#include "ttaenc/filter.h"
#include "ttaenc/io.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

// Encodes on the first call and keeps the bytes in a static, so both decode benchmarks read the
// same stream; decode() asks for it before its loop, which keeps the encoding out of the timing.
const std::vector<uint8_t>& fixture() {
    static const std::vector<uint8_t> bytes = [] {
        const uint32_t n = 44100 * 60;
        std::vector<int32_t> s(2 * size_t{n});
        std::mt19937 rng(5);
        std::normal_distribution<double> noise(0, 300);
        for (uint32_t i = 0; i < n; ++i) {
            const double t = i / 44100.0;
            // Voice peaks at 9000 and tone at 5000, so their sum stays within 14000 before noise
            // of deviation 300, well inside the 16-bit range.
            const double voice = 9000 * std::sin(2 * M_PI * (140 + 60 * std::sin(t * 3)) * t) *
                                 (0.5 + 0.5 * std::sin(t * 7));
            const double tone = 5000 * std::sin(2 * M_PI * 440 * t);
            s[2 * i] = static_cast<int32_t>(voice + tone + noise(rng));
            s[2 * i + 1] = static_cast<int32_t>(voice - tone + noise(rng));
        }
        return ttaencoder::encode({1, 2, 16, 44100}, s).bytes;
    }();
    return bytes;
}

void decode(benchmark::State& state, unsigned threads) {
    const auto& tta = fixture();
    ttaenc::SilentConsole console;
    ttaenc::DecodeOptions options;
    options.threads = threads;
    for (auto _ : state) {
        ttaenc::MemorySource source(tta);
        ttaenc::NullSink sink;
        benchmark::DoNotOptimize(ttaenc::decompress(source, sink, console, options));
    }
    // Counts decoded audio, not compressed input: 2,646,000 frames of 4 bytes make 10,584,000
    // bytes an iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 44100 * 60 * 4);
}

void BM_DecodeSerial(benchmark::State& state) {
    decode(state, ttaenc::DecodeOptions::kSerial);
}
void BM_DecodeAllCores(benchmark::State& state) {
    decode(state, 0);
}

template <bool Fast> void filter(benchmark::State& state) {
    std::vector<int32_t> residuals(1 << 16);
    std::mt19937 rng(9);
    // The cast comes before the subtraction so that a remainder of 0 gives -1000 instead of
    // wrapping as unsigned.
    for (auto& r : residuals)
        r = static_cast<int32_t>(rng() % 2001) - 1000;
    ttaenc::fltst fs;
    // Set up once, outside the loop: the filter's state carries over from one iteration to the
    // next.
    ttaenc::filter_init(fs, 9, 1);
    for (auto _ : state) {
        int32_t acc = 0;
        for (int32_t r : residuals) {
            if constexpr (Fast) {
                acc ^= ttaenc::hybrid_filter_fast(fs, r);
            } else {
                // The result replaces r, which is a copy, so the residuals stay the same for the
                // next iteration.
                ttaenc::hybrid_filter(fs, &r, 0);
                acc ^= r;
            }
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * residuals.size());
}

void BM_FilterFast(benchmark::State& state) {
    filter<true>(state);
}
void BM_FilterReference(benchmark::State& state) {
    filter<false>(state);
}

} // namespace

BENCHMARK(BM_DecodeSerial)->Unit(benchmark::kMillisecond);
// Rated by wall time, because the default CPU time covers the main thread only and would miss the
// helpers' work.
BENCHMARK(BM_DecodeAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterFast);
BENCHMARK(BM_FilterReference);
BENCHMARK_MAIN();
