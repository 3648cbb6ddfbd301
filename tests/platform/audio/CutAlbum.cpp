/*
 * Makes a signal, cuts it into consecutive pieces, encodes each one, plays the pieces as a gapless
 * chain and measures how closely each join follows the uncut signal. A test hands the songs of
 * makeCutAlbum to playGapless, and measureJoin then compares the recording with the album's source
 * around a cut. A tool that fails leaves the album invalid, and a chain that breaks off returns
 * fewer steps than songs, so callers check both before they compare samples.
 */
#include "CutAlbum.h"

#include "platform/audio/Movie.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace quavera::test {
namespace {

using namespace std::chrono_literals;

// The suffix makes sox count samples per channel instead of seconds, so a cut falls on an exact
// frame.
std::string frames(int64_t count) {
    return std::to_string(count) + "s";
}

bool encode(const std::string& wav, const std::string& kind, const std::string& out) {
    if (kind == "wav")
        return std::filesystem::copy_file(wav, out,
                                          std::filesystem::copy_options::overwrite_existing);
    if (kind == "aiff")
        return runTool({"sox", wav, out}) == 0;
    if (kind == "flac")
        return runTool({"flac", "-s", "-f", wav, "-o", out}) == 0;
    if (kind == "wv")
        return runTool({"wavpack", "-q", "-y", wav, "-o", out}) == 0;
    if (kind == "mp3")
        return runTool({"lame", "--quiet", wav, out}) == 0;
    if (kind == "mp3-bare")
        return runTool({"lame", "--quiet", "-t", wav, out}) == 0;
    // An unknown kind counts as a failed encoding, which leaves the album invalid.
    return false;
}

} // namespace

CutAlbum makeCutAlbum(const std::string& name, int64_t total, const std::vector<int64_t>& cuts,
                      const std::vector<std::string>& kinds) {
    CutAlbum album;
    const std::string dir = AudioFixtures::shared().dir() + "/" + name;
    std::filesystem::create_directories(dir);
    album.source = dir + "/signal.wav";
    // The rate goes before the null input, or sox makes the signal at 48 kHz and resamples.
    if (runTool({"sox", "-r", "44100", "-c", "2", "-n", "-b", "16", album.source, "synth",
                 frames(total), "sine", "100-5000", "sine", "150-6000", "vol", "0.6"}) != 0)
        return album;
    int64_t from = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const std::string part = dir + "/part" + std::to_string(i + 1) + ".wav";
        std::vector<std::string> trim = {"sox", album.source, part, "trim", frames(from)};
        // The last piece gets no length and runs to the end of the signal, so kinds needs one
        // entry more than cuts. With cuts at 50001 and 101234 the second piece starts at 50001 and
        // is 51233 frames long.
        if (i < cuts.size())
            trim.push_back(frames(cuts[i] - from));
        if (runTool(trim) != 0)
            return album;
        const std::string extension = kinds[i] == "mp3-bare" ? "mp3" : kinds[i];
        const std::string song = dir + "/song" + std::to_string(i + 1) + "." + extension;
        if (!encode(part, kinds[i], song))
            return album;
        album.songs.push_back(song);
        if (i < cuts.size())
            from = cuts[i];
    }
    album.valid = true;
    return album;
}

std::vector<ChainStep> playGapless(AudioOutput& output, const std::vector<std::string>& songs,
                                   const MovieOpen& open) {
    const auto openSong = [&](const std::string& path) {
        return open ? open(path, output) : Movie::open(path, output);
    };
    std::vector<ChainStep> steps;
    auto current = openSong(songs.at(0));
    if (!current)
        return steps;
    current->start();
    for (size_t i = 1; i <= songs.size(); ++i) {
        if (i < songs.size()) {
            auto next = openSong(songs[i]);
            if (!next)
                return steps;
            current->setNext(std::move(next));
        }
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        const auto moved = [&] {
            return i < songs.size() ? current->handedOver() : current->isDone();
        };
        // The limit holds per song, so a stalled chain returns the steps it has instead of hanging
        // the test.
        while (!moved() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        if (!moved())
            return steps;
        // Read before the next line replaces the movie, because that assignment destroys the
        // finished one.
        steps.push_back({current->time(), current->duration()});
        if (i < songs.size())
            current = current->takeNext();
    }
    return steps;
}

Join measureJoin(const Samples& heard, const Samples& signal, int64_t cut) {
    // Wide enough for a LAME song's delay and padding together, left untrimmed.
    constexpr int kLongestShift = 2600;
    constexpr int64_t kWindow = 4096;
    Join join;
    double best = INFINITY;
    for (int shift = -kLongestShift; shift <= kLongestShift; ++shift) {
        if (cut + shift < 0)
            continue;
        // The window slides over the recording while the signal stays at the cut: a best match at
        // shift 100 means that the sweep comes 100 frames late.
        const double rms = rmsDifference(heard, cut + shift, signal, cut, kWindow);
        if (rms < best) {
            best = rms;
            join.shift = shift;
        }
    }
    const int channels = heard.format.channels;
    int run = 0;
    const int64_t end = std::min(heard.frames(), cut + kWindow);
    for (int64_t f = std::max<int64_t>(0, cut - kWindow / 2); f < end; ++f) {
        bool silent = true;
        for (int c = 0; c < channels && silent; ++c)
            silent = std::fabs(heard.data[size_t(f * channels + c)]) < 1e-3f;
        // A frame is silent only when all its channels are, and one audible frame starts the count
        // again.
        run = silent ? run + 1 : 0;
        join.silentRun = std::max(join.silentRun, run);
    }
    // Measured without the shift found above, half the window on each side of the cut, so a
    // displaced join raises this value too.
    join.rms = rmsDifference(heard, cut - kWindow / 2, signal, cut - kWindow / 2, kWindow);
    return join;
}

} // namespace quavera::test
