/*
 * Compares what the dialog showed with what it holds and keeps only the differences, then
 * translates them for the tag writer. Absent and empty mean different things throughout: no value
 * leaves a field alone, while "" clears it.
 */
#include "app/songinfo/InfoEdit.h"

#include <cstdlib>

namespace quavera::songinfo {

namespace {

using F = InfoField;

// Text that atoll reads as zero or less, such as "0", "-3" or "abc", becomes "". Other entries
// stay as typed, so "07" is not turned into "7".
std::string normalised(InfoField field, const std::string& value) {
    return isNumberField(field) && std::atoll(value.c_str()) <= 0 ? std::string() : value;
}

} // namespace

bool InfoEdit::changesNothing() const {
    for (const auto& field : fields) {
        if (field)
            return false;
    }
    // Tests whether a cover is present, not whether it is empty: "" asks for removal and counts as
    // a change.
    return !cover;
}

InfoEdit editFrom(const MaybeValues& shown, const InfoValues& entered, bool severalSongs) {
    InfoEdit edit;
    for (std::size_t i = 0; i < kInfoFieldCount; ++i) {
        if (severalSongs && entered[i].empty())
            continue;
        const std::string value = normalised(fieldAt(i), entered[i]);
        // Where the songs differ, shown holds no value, so any text entered counts as a change. A
        // field shown as "" and entered as "0" was normalised to "" above and is skipped.
        if (shown[i] && *shown[i] == value)
            continue;
        edit.fields[i] = value;
    }
    return edit;
}

tags::TagEdit tagEditOf(const InfoEdit& edit) {
    tags::TagEdit tags;
    const auto text = [&edit](InfoField field) { return edit.fields[indexOf(field)]; };
    const auto number = [&edit](InfoField field) -> std::optional<int> {
        const auto& value = edit.fields[indexOf(field)];
        // An emptied number goes out as 0, because atoi("") is 0; an unchanged one stays nullopt.
        return value ? std::optional(std::atoi(value->c_str())) : std::nullopt;
    };
    tags.title = text(F::Name);
    tags.artist = text(F::Artist);
    tags.albumArtist = text(F::AlbumArtist);
    tags.album = text(F::Album);
    tags.genre = text(F::Genre);
    tags.composer = text(F::Composer);
    tags.grouping = text(F::Grouping);
    tags.comments = text(F::Comments);
    tags.lyrics = text(F::Lyrics);
    tags.year = number(F::Year);
    tags.trackNumber = number(F::TrackNumber);
    tags.trackCount = number(F::TrackCount);
    tags.discNumber = number(F::DiscNumber);
    tags.discCount = number(F::DiscCount);
    if (const auto flag = number(F::Compilation))
        tags.compilation = *flag != 0;
    tags.cover = edit.cover;
    return tags;
}

} // namespace quavera::songinfo
