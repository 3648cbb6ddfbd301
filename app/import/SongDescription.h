#pragma once
// What adding a sound file to the library learns about it: its tags, its
// stream and its place on disk. Texts are UTF-8; an absent text is empty and
// an absent number 0.

#include <cstdint>
#include <string>

namespace quavera::importer {

struct SongDescription {
    std::string path; // absolute
    std::string title;
    std::string artist;
    std::string album;
    std::string albumArtist;
    std::string composer;
    std::string genre;
    std::string comments;
    std::string grouping;
    int year = 0;
    int trackNumber = 0;
    int discNumber = 0;
    int bpm = 0;
    bool compilation = false;

    int64_t lengthMs = 0;
    int bitRateKbps = 0;
    int sampleRate = 0;
    int channels = 0;
    std::string kind; // "MPEG audio file", "Apple Lossless audio file", "MPEG-4 video file", ...

    uint64_t size = 0;
    int64_t modificationTimeNs = 0; // since the epoch

    // Loudness as the file states it, kept verbatim for the player to interpret.
    std::string replayGainTrackGain;
    std::string replayGainTrackPeak;
    std::string replayGainAlbumGain;
    std::string replayGainAlbumPeak;
    std::string iTunNORM;
    std::string r128TrackGain; // Opus: Q7.8 dB relative to the output gain
    std::string r128AlbumGain;

    // What another computer kept in the file when asked to: 0..100, and plays.
    int rating = 0;
    int64_t playCount = 0;
};

} // namespace quavera::importer
