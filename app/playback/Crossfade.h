#pragma once
// When songs fade into each other instead of joining gaplessly, and for how long.

#include "app/library/SongObj.h"

namespace quavera {

struct CrossfadeSettings {
    static constexpr int maxSeconds = 12;
    static constexpr double skipFadeSeconds = 0.3;

    int seconds = 0; // 0: songs join without a fade
    // Songs that follow each other on one album join gaplessly, as the album was made.
    bool keepAlbumsWhole = true;
    // Next, Previous or another song chosen while one plays: a short fade instead of a cut.
    bool fadeOnSkip = false;
    bool operator==(const CrossfadeSettings&) const = default;
};

// Whether `to` is the song after `from` on one album: the same album by the same album
// artist (or both on a compilation), the next track on the disc or the first of the next
// disc. Songs without track numbers follow each other in any order.
bool followsOnAlbum(const SongProperties& from, const SongProperties& to);

// The fade in seconds between two songs of the given lengths; 0 for a gapless join. A song
// shorter than twice the fade is heard whole without one.
double fadeSecondsBetween(const CrossfadeSettings& settings, const SongProperties& from,
                          double fromSeconds, const SongProperties& to, double toSeconds);

} // namespace quavera
