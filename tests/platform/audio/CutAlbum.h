#pragma once

#include "AudioFixtures.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quavera {
class AudioOutput;
class Movie;
} // namespace quavera

namespace quavera::test {

// One generated signal (a stereo sweep at 44.1 kHz) cut into songs at the given frames and
// each song encoded as its kind ("wav", "aiff", "flac", "wv", "mp3", "mp3-bare" without LAME's
// info frame): an album meant to be heard without a break.
struct CutAlbum {
    std::string source; // the whole signal, 16-bit WAV
    std::vector<std::string> songs;
    bool valid = false;
};
CutAlbum makeCutAlbum(const std::string& name, int64_t frames, const std::vector<int64_t>& cuts,
                      const std::vector<std::string>& kinds);

// Plays the songs one after the other as a player does: each next song is opened and given to
// the playing one ahead of time, and the player follows the hand-over. Returns, per song, the
// time and duration the movie reported when it handed over (or ended, for the last).
// `open` opens the songs Movie::open cannot (TTA through the decoder plug-in).
struct ChainStep {
    int32_t time = -1;
    int32_t duration = -1;
};
using MovieOpen = std::function<std::unique_ptr<Movie>(const std::string& path, AudioOutput&)>;
std::vector<ChainStep> playGapless(AudioOutput& output, const std::vector<std::string>& songs,
                                   const MovieOpen& open = {});

// How a join is heard against the signal the album was cut from, `heard` lined up with the
// signal at frame 0: how many frames late the sweep after the cut comes (a hole; early, below
// zero, for an overlap), the longest run of silent frames around the cut, and the RMS
// difference from the signal across it.
// A lossy codec changes the samples a little but must keep them in place: a clean join has
// no shift, no silence longer than a few frames and the codec's usual difference.
struct Join {
    int shift = 0;
    int silentRun = 0;
    double rms = INFINITY;

    bool clean() const { return shift == 0 && silentRun <= 4 && rms < 0.04; }
};
Join measureJoin(const Samples& heard, const Samples& signal, int64_t cut);

} // namespace quavera::test
