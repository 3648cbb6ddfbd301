// Starting a song: from opening an MP3 to the first decoded buffer ready to play, for our
// movie and, as the peer, for the bare FFmpeg calls that any player makes (open, find the
// stream, open the decoder, decode one frame). Goal: under 50 ms.
#include "bench/support/ffmpeg_peer.h"
#include "platform/audio/Movie.h"
#include "platform/audio/NullOutput.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

extern "C" {
#include <libavutil/log.h>
}

namespace {

using quavera::test::runTool;

struct Songs {
    std::string dir;
    std::string withInfoFrame; // what LAME writes by default
    std::string bare;          // no info frame: its frames are counted at open

    Songs() {
        char pattern[] = "/tmp/quavera-audio-bench-XXXXXX";
        dir = mkdtemp(pattern);
        const std::string wav = dir + "/song.wav";
        withInfoFrame = dir + "/song.mp3";
        bare = dir + "/bare.mp3";
        // Four minutes, the length of a usual song, with the usual ID3 tag.
        runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "240", "sine",
                 "100-8000", "sine", "300-5000", "vol", "0.5"});
        runTool({"lame", "--quiet", "-b", "192", "--tt", "Title", "--ta", "Artist", wav,
                 withInfoFrame});
        runTool({"lame", "--quiet", "-t", "-b", "192", wav, bare});
    }
    ~Songs() { std::filesystem::remove_all(dir); }
};

Songs& songs() {
    static Songs s;
    return s;
}

void startMovie(benchmark::State& state, const std::string& path) {
    quavera::NullOutput output;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto movie = quavera::Movie::open(path, output);
        if (!movie || !movie->waitForBuffer(std::chrono::seconds(5))) {
            state.SkipWithError("the movie did not open");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
}

void BM_MovieOpenToFirstBuffer(benchmark::State& state) {
    startMovie(state, songs().withInfoFrame);
}
void BM_MovieOpenToFirstBufferNoInfoFrame(benchmark::State& state) {
    startMovie(state, songs().bare);
}

// The peer: what FFmpeg alone needs to get from a path to the first decoded frame.
void BM_FfmpegOpenToFirstFrame(benchmark::State& state) {
    const std::string path = songs().withInfoFrame;
    for (auto _ : state) {
        const double millis = quavera::bench::ffmpegOpenToFirstFrameMillis(path);
        if (millis < 0) {
            state.SkipWithError("FFmpeg could not open the song");
            return;
        }
        state.SetIterationTime(millis / 1000);
    }
}

BENCHMARK(BM_MovieOpenToFirstBuffer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(BM_MovieOpenToFirstBufferNoInfoFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_FfmpegOpenToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// Keeps each benchmark's mean time so the summary can set them side by side.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            millis[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> millis;
};

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    benchmark::Initialize(&argc, argv);
    songs();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto get = [&](const char* prefix) {
        for (const auto& [name, ms] : collector.millis)
            if (name.rfind(prefix, 0) == 0)
                return ms;
        return -1.0;
    };
    const double ours = get("BM_MovieOpenToFirstBuffer/");
    const double bare = get("BM_MovieOpenToFirstBufferNoInfoFrame/");
    const double peer = get("BM_FfmpegOpenToFirstFrame/");
    std::printf("\nStarting a song (4-minute MP3, 192 kbit/s), open to first buffer ready:\n");
    std::printf("  Movie:                         %7.2f ms (goal < 50 ms: %s)\n", ours,
                ours < 50 ? "met" : "MISSED");
    std::printf("  Movie, MP3 without info frame: %7.2f ms (frames counted at open)\n", bare);
    std::printf("  peer, FFmpeg calls alone:      %7.2f ms\n", peer);
    if (peer > 0)
        std::printf("  ratio Movie / peer:            %7.2f\n", ours / peer);
    benchmark::Shutdown();
    return 0;
}
