/*
 * Maps a rule's field id to the matching member of a song's record, with separate lookups for
 * texts and for numbers. Both signal a field they do not cover by an empty result, a null pointer
 * or nullopt, and songKeeps builds on that by trying them on a blank record. A field added to
 * either switch is therefore picked up there, unless its value can be absent.
 */
#include "app/smart/SongValues.h"

#include "app/smart/SmartRules.h"

#include <cmath>

namespace quavera::smart {
namespace {

// Reals are rounded to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t whole(const Number& n) {
    return n.isReal() ? static_cast<std::int64_t>(std::llround(n.real())) : n.integer();
}

// Zero stands for a date never set, so it must become nothing; passed on as a number it would
// compare as 1970.
std::optional<std::int64_t> date(std::int64_t seconds) {
    return seconds == 0 ? std::nullopt : std::optional(seconds);
}

} // namespace

// The pointer goes into p and is good only as long as p lives. An empty text still gives a
// non-null pointer, so null means the field, not the value, is lacking.
const std::string* songText(const SongProperties& p, std::uint32_t f) {
    switch (f) {
    case field::name:
        return &p.name;
    case field::album:
        return &p.album;
    case field::artist:
        return &p.artist;
    case field::genre:
        return &p.genre;
    case field::kind:
        return &p.kind;
    case field::comments:
        return &p.comments;
    case field::composer:
        return &p.composer;
    case field::albumArtist:
        return &p.albumArtist;
    default:
        return nullptr;
    }
}

std::optional<std::int64_t> songNumber(const SongProperties& p, std::uint32_t f) {
    switch (f) {
    case field::bitRate:
        return whole(p.bitRate);
    case field::sampleRate:
        return whole(p.sampleRate);
    case field::year:
        return whole(p.year);
    case field::trackNumber:
        return whole(p.trackNumber);
    case field::discNumber:
        return whole(p.discNumber);
    case field::size:
        return whole(p.size);
    case field::time:
        return whole(p.time);
    case field::rating:
        return whole(p.rating);
    case field::plays:
        return p.history.playCount;
    case field::skips:
        return p.history.skipCount;
    case field::bpm:
        return p.traits.bpm;
    case field::dateAdded:
        return p.history.dateAdded;
    case field::lastPlayed:
        return p.history.lastPlayed;
    case field::dateModified:
        return date(p.traits.dateModified);
    case field::lastSkipped:
        return date(p.traits.lastSkipped);
    // The record holds the opposite flag, so a disabled song gives 0 and any other gives 1.
    case field::checked:
        return p.traits.disabled ? 0 : 1;
    case field::compilation:
        return p.traits.compilation ? 1 : 0;
    case field::purchased:
        return p.traits.purchased ? 1 : 0;
    case field::podcast:
        return p.traits.podcast ? 1 : 0;
    case field::mediaKind:
        return p.traits.mediaKind;
    default:
        return std::nullopt;
    }
}

// The dates are named one by one because a blank record may have none set, which songNumber
// reports just as it does an unknown field. Playlist is named because neither lookup has a case
// for it.
bool songKeeps(std::uint32_t f) {
    static const SongProperties probe{};
    return songText(probe, f) || f == field::playlist || f == field::dateAdded ||
           f == field::lastPlayed || f == field::dateModified || f == field::lastSkipped ||
           songNumber(probe, f).has_value();
}

} // namespace quavera::smart
