#pragma once

#include "AudioFixtures.h"

#include <memory>
#include <string>
#include <vector>

namespace quavera {
class AudioOutput;
class Movie;
} // namespace quavera

namespace quavera::test {

// One generated signal (a stereo sweep at 44.1 kHz) cut into songs at the given frames and
// each song encoded as its kind ("wav", "aiff", "flac", "mp3"): an album meant to be heard
// without a break.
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
struct ChainStep {
    int32_t time = -1;
    int32_t duration = -1;
};
std::vector<ChainStep> playGapless(AudioOutput& output, const std::vector<std::string>& songs);

} // namespace quavera::test
