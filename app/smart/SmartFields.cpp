/*
 * Gives the display name and the kind of value for a rule's field number, by searching a fixed
 * table. The kind tells which sort of value the field holds, such as text, a number or a date.
 * readList stores a field number without checking it, so a number that is not in the table is a
 * normal case and is answered with null.
 */
#include "app/smart/SmartFields.h"

#include "app/smart/SmartRules.h"

#include <array>

namespace quavera::smart {

const FieldInfo* fieldInfo(std::uint32_t id) {
    using K = ValueKind;
    // The array is static, so the pointers handed out stay valid for the whole run and callers
    // neither copy nor free them. Its length is deduced from the rows: a new field needs only a
    // row of its own here.
    static constexpr std::array fields{
        FieldInfo{field::name, "Name", K::Text},
        FieldInfo{field::album, "Album", K::Text},
        FieldInfo{field::artist, "Artist", K::Text},
        FieldInfo{field::bitRate, "Bit Rate", K::Number},
        FieldInfo{field::sampleRate, "Sample Rate", K::Number},
        FieldInfo{field::year, "Year", K::Number},
        FieldInfo{field::genre, "Genre", K::Text},
        FieldInfo{field::kind, "Kind", K::Text},
        FieldInfo{field::dateModified, "Date Modified", K::Date},
        FieldInfo{field::trackNumber, "Track Number", K::Number},
        FieldInfo{field::size, "Size", K::Number},
        FieldInfo{field::time, "Time", K::Number},
        FieldInfo{field::comments, "Comments", K::Text},
        FieldInfo{field::dateAdded, "Date Added", K::Date},
        FieldInfo{field::composer, "Composer", K::Text},
        FieldInfo{field::plays, "Plays", K::Number},
        FieldInfo{field::lastPlayed, "Last Played", K::Date},
        FieldInfo{field::discNumber, "Disc Number", K::Number},
        FieldInfo{field::rating, "Rating", K::Rating},
        FieldInfo{field::checked, "Checked", K::Boolean},
        FieldInfo{field::compilation, "Compilation", K::Boolean},
        FieldInfo{field::bpm, "BPM", K::Number},
        FieldInfo{field::grouping, "Grouping", K::Text},
        FieldInfo{field::playlist, "Playlist", K::Playlist},
        FieldInfo{field::purchased, "Purchased", K::Boolean},
        FieldInfo{field::podcast, "Podcast", K::Boolean},
        FieldInfo{field::mediaKind, "Media Kind", K::MediaKind},
        FieldInfo{field::skips, "Skips", K::Number},
        FieldInfo{field::lastSkipped, "Last Skipped", K::Date},
        FieldInfo{field::albumArtist, "Album Artist", K::Text},
        FieldInfo{field::sortName, "Sort Name", K::Text},
        FieldInfo{field::sortAlbum, "Sort Album", K::Text},
        FieldInfo{field::sortArtist, "Sort Artist", K::Text},
        FieldInfo{field::sortAlbumArtist, "Sort Album Artist", K::Text},
        FieldInfo{field::sortComposer, "Sort Composer", K::Text},
        FieldInfo{field::sortShow, "Sort Show", K::Text},
    };
    // Rows are compared one by one, so their order is free; if two had the same number, the first
    // would win.
    for (const FieldInfo& f : fields) {
        if (f.id == id) {
            return &f;
        }
    }
    // Callers must test for null before they use the name or the kind.
    return nullptr;
}

} // namespace quavera::smart
