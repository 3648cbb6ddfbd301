// Starting an MP3 through the player: from play() to the first buffer taken
// by the output, next to the bare FFmpeg calls any player makes (open, find
// the stream, open the decoder, decode one frame). Goal: under 50 ms.
// usage: player_start_bench SONG.mp3 [RUNS]
#include "app/playback/EngineMovies.h"
#include "app/playback/Player.h"
#include "bench/support/ffmpeg_peer.h"
#include "platform/audio/NullOutput.h"
#include "tests/app/playback/PlayerDoubles.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

using Clock = std::chrono::steady_clock;
using namespace quavera;

double millisSince(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct PlayerStart {
    double played = 0; // play() returned: opened, started, controls updated
    double heard = 0;  // the output took the first buffer
};

PlayerStart startThroughPlayer(const std::string& path) {
    test::RecordedOutlets controls;
    auto song = std::make_shared<SongObj>();
    song->properties().fpath = path;
    SongList records{song};
    controls.mainList.rows = 1;
    EngineMovieOpener movies(std::make_unique<NullOutput>(Pacing::RealTime));
    test::TestFileCheck files;
    Player player(controls.outlets, records, movies, files);
    PlayerStart start;
    const auto begin = Clock::now();
    player.play_pause();
    start.played = millisSince(begin);
    while (player.movieTime() == 0 && millisSince(begin) < 5000)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    start.heard = millisSince(begin);
    return start;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SONG.mp3 [RUNS]\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv); // the player's timers want one
    av_log_set_level(AV_LOG_ERROR);
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    std::vector<double> played, heard, peer;
    for (int i = 0; i < runs; ++i) {
        const PlayerStart start = startThroughPlayer(path);
        played.push_back(start.played);
        heard.push_back(start.heard);
        peer.push_back(bench::ffmpegOpenToFirstFrameMillis(path));
    }
    const double peerMedian = median(peer);
    std::printf("MP3 start, median of %d runs (goal: under 50 ms)\n", runs);
    std::printf("  %-44s %8.2f ms  %5.1fx peer\n", "player: play() returns (open, start, controls)",
                median(played), median(played) / peerMedian);
    std::printf("  %-44s %8.2f ms  %5.1fx peer\n", "player: first buffer taken by the output",
                median(heard), median(heard) / peerMedian);
    std::printf("  %-44s %8.2f ms  (peer)\n", "FFmpeg alone: open to first decoded frame",
                peerMedian);
    return 0;
}
