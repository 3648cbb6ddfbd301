/*
 * Decides the fade between two songs from the settings, their lengths and whether one follows the
 * other on an album.
 */
#include "app/playback/Crossfade.h"

#include <algorithm>

namespace quavera {

namespace {

const std::string& albumArtistOf(const SongProperties& song) {
    return song.albumArtist.empty() ? song.artist : song.albumArtist;
}

bool sameAlbum(const SongProperties& a, const SongProperties& b) {
    if (a.album.empty() || a.album != b.album)
        return false;
    // Compilations match by album title alone, since their artists differ from song to song.
    return (a.traits.compilation && b.traits.compilation) || albumArtistOf(a) == albumArtistOf(b);
}

} // namespace

bool followsOnAlbum(const SongProperties& from, const SongProperties& to) {
    if (!sameAlbum(from, to))
        return false;
    const int fromTrack = from.trackNumber.intValue();
    const int toTrack = to.trackNumber.intValue();
    if (fromTrack <= 0 || toTrack <= 0)
        return true;
    // A missing disc number counts as disc 1.
    const int fromDisc = std::max(from.discNumber.intValue(), 1);
    const int toDisc = std::max(to.discNumber.intValue(), 1);
    // After disc 1 track 9 comes disc 1 track 10 or disc 2 track 1.
    return (toDisc == fromDisc && toTrack == fromTrack + 1) ||
           (toDisc == fromDisc + 1 && toTrack == 1);
}

double fadeSecondsBetween(const CrossfadeSettings& settings, const SongProperties& from,
                          double fromSeconds, const SongProperties& to, double toSeconds) {
    const double fade = settings.seconds;
    // Both songs need room for a fade at each end: with 5 seconds, a song of 9.9 seconds gets
    // none.
    if (fade <= 0.0 || fromSeconds < 2.0 * fade || toSeconds < 2.0 * fade)
        return 0.0;
    if (settings.keepAlbumsWhole && followsOnAlbum(from, to))
        return 0.0;
    return fade;
}

} // namespace quavera
