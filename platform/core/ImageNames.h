#pragma once

// Widget-free, so the library and the player name images without looking them up.
namespace quavera {

// Every image name the application uses.
namespace images {
inline constexpr const char* play = "play";
inline constexpr const char* play_blue = "play_blue";
inline constexpr const char* pausenew = "pausenew";
inline constexpr const char* next = "next";
inline constexpr const char* previous = "previous";
inline constexpr const char* VolumeHigh = "VolumeHigh";
inline constexpr const char* VolumeLow = "VolumeLow";
// Marks a song whose file could not be played.
inline constexpr const char* unplayable = "unplayable";
// Marks a song whose file is not there.
inline constexpr const char* missing = "missing";
inline constexpr const char* onestar = "onestar";
inline constexpr const char* twostar = "twostar";
inline constexpr const char* threestar = "threestar";
inline constexpr const char* fourstar = "fourstar";
inline constexpr const char* fivestar = "fivestar";
inline constexpr const char* library = "library";
inline constexpr const char* playlist = "playlist";
inline constexpr const char* tracker = "tracker";
inline constexpr const char* backgroundImage = "backgroundImage";
// The switches from the main window to the mini player and back.
inline constexpr const char* miniplayer = "miniplayer";
inline constexpr const char* mainwindow = "mainwindow";
} // namespace images

} // namespace quavera
