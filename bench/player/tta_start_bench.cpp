// Starting a TTA song through the player, from play() to the first buffer taken
// by the output, next to a FLAC song of the same length measured in the same run
// (goal: TTA within 2x FLAC), and next to the whole-file decode into the
// temporary WAV that version 1 plug-ins still use.
// usage: tta_start_bench SONG.tta SONG.flac DECODERS_DIR [RUNS]
#include "app/playback/DecoderPlugInHost.h"
#include "app/playback/EngineMovies.h"
#include "app/playback/Player.h"
#include "platform/audio/NullOutput.h"
#include "tests/app/playback/PlayerDoubles.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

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

// play() on a one-song list until the output has taken the first buffer.
double firstBuffer(const std::string& path, SongDecoder& decoder) {
    test::RecordedOutlets controls;
    auto song = std::make_shared<SongObj>();
    song->properties().fpath = path;
    SongList records{song};
    controls.mainList.rows = 1;
    EngineMovieOpener movies(std::make_unique<NullOutput>(Pacing::RealTime));
    movies.setSongDecoder(&decoder);
    test::TestFileCheck files;
    Player player(controls.outlets, records, movies, files);
    const auto begin = Clock::now();
    player.play_pause();
    while (player.movieTime() == 0 && millisSince(begin) < 120000)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    return millisSince(begin);
}

// What a version 1 plug-in makes the player do: decode the whole song, then open the file.
class WholeFileDecoder final : public SongDecoder {
public:
    explicit WholeFileDecoder(DecoderPlugInHost& host) : host_(host) {}
    std::string decodedFileFor(const std::string& songPath) override {
        host_.LaunchPlugIn(QString::fromLatin1(DecoderPlugInHost::kTtaPlugIn), songPath);
        return DecoderPlugInHost::temporaryFile();
    }

private:
    DecoderPlugInHost& host_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SONG.tta SONG.flac DECODERS_DIR [RUNS]\n", argv[0]);
        return 2;
    }
    setenv(DecoderPlugInHost::kFolderVariable, argv[3], 1);
    QCoreApplication app(argc, argv); // the player's timers want one
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    DecoderPlugInHost host(AppBundle::mainBundle());
    WholeFileDecoder whole(host);
    test::RecordedDecoder none;
    std::vector<double> tta, flac, ttaWhole;
    for (int i = 0; i < runs; ++i) {
        flac.push_back(firstBuffer(argv[2], none));
        tta.push_back(firstBuffer(argv[1], host));
        if (i < 3)
            ttaWhole.push_back(firstBuffer(argv[1], whole));
    }
    const double f = median(flac), t = median(tta);
    std::printf("Start of a song, play() to the first buffer, median of %d runs\n", runs);
    std::printf("  %-46s %9.2f ms  (peer)\n", "FLAC through FFmpeg", f);
    std::printf("  %-46s %9.2f ms  %6.2fx FLAC (goal: within 2x)\n", "TTA streamed by the plug-in",
                t, t / f);
    std::printf("  %-46s %9.2f ms  %6.2fx FLAC (version 1 plug-ins)\n",
                "TTA decoded whole into the temporary WAV", median(ttaWhole), median(ttaWhole) / f);
    return t <= 2 * f ? 0 : 1;
}
