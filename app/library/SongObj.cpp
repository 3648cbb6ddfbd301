/*
 * Maps the string keys of a song's dictionary onto typed fields, and keeps a folded copy of its
 * texts for searching. A key is tried first among the nine fixed ones, then in the history and the
 * compilation flag, then among the typed columns, and what is left goes to others_. value() and
 * setValue() must follow the same path, or a value written under a key would not be read back from
 * it. Writes that can touch a searched text drop the kept search form, which searchFold() makes
 * anew when next asked. SongObj wraps one such dictionary and adds the lookup used for sorting.
 */
#include "app/library/SongObj.h"

#include "app/library/Prefetch.h"
#include "app/library/TextMatch.h"

#include <algorithm>

namespace quavera {

namespace {

enum class SongKey { I, Name, Artist, Album, Fpath, Size, Time, TrackID, Rating, Other };

// Every key outside the nine, the columns included, comes back as Other, and the callers sort
// those out themselves.
SongKey songKey(std::string_view k) {
    if (k == key::name)
        return SongKey::Name;
    if (k == key::artist)
        return SongKey::Artist;
    if (k == key::album)
        return SongKey::Album;
    if (k == key::fpath)
        return SongKey::Fpath;
    if (k == key::size)
        return SongKey::Size;
    if (k == key::time)
        return SongKey::Time;
    if (k == key::trackID)
        return SongKey::TrackID;
    if (k == key::rating)
        return SongKey::Rating;
    if (k == key::i)
        return SongKey::I;
    return SongKey::Other;
}

using ColumnField = SongProperties::ColumnField;

const std::vector<ColumnField>& columnFields() {
    using P = SongProperties;
    // Each entry sets either the text or the number member, and the readers take the number when
    // text is null. The order here is the order columnKeys() gives. A new column also needs its
    // field in operator==, which lists the fields by hand.
    static const std::vector<ColumnField> fields = {
        {"Genre", &P::genre},
        {"Year", nullptr, &P::year},
        {"Track Number", nullptr, &P::trackNumber},
        {"Disc Number", nullptr, &P::discNumber},
        {"Composer", &P::composer},
        {"Album Artist", &P::albumArtist},
        {"Kind", &P::kind},
        {"Bit Rate", nullptr, &P::bitRate},
        {"Sample Rate", nullptr, &P::sampleRate},
        {"Comments", &P::comments},
    };
    return fields;
}

// Kept in the song's history, where the store and the player read and write them.
constexpr std::string_view kPlayCount = "Play Count";
constexpr std::string_view kPlayDate = "Play Date UTC";
constexpr std::string_view kDateAdded = "Date Added";
// A trait that smart playlists and the browser read; an edit of it is kept like a column's.
constexpr std::string_view kCompilation = "Compilation";

PropertyValue dateValue(const std::optional<std::int64_t>& date) {
    return date ? PropertyValue(Number(*date)) : PropertyValue();
}

// A value that reads as 0 clears the date, so 0 seconds cannot be kept as a date of its own. Any
// fraction of a second is dropped.
std::optional<std::int64_t> dateOf(const PropertyValue& v) {
    const Number n = numberOf(v);
    if (n.real() == 0)
        return std::nullopt;
    return static_cast<std::int64_t>(n.real());
}

} // namespace

const ColumnField* SongProperties::columnField(std::string_view k) {
    // Asked for every key of every track a library file holds: most keys are no column, and
    // few columns share a length with the key asked for.
    static const std::vector<std::vector<const ColumnField*>> byLength = [] {
        // The index is the key's length: "Year" and "Kind" share slot 4, and the longest keys, of
        // 12 characters, make 13 slots. The pointers stay good because the vector behind
        // columnFields() is never changed once made.
        std::vector<std::vector<const ColumnField*>> made;
        for (const ColumnField& field : columnFields()) {
            made.resize(std::max(made.size(), field.key.size() + 1));
            made[field.key.size()].push_back(&field);
        }
        return made;
    }();
    // A key longer than every column's has no slot to look in.
    if (k.size() >= byLength.size())
        return nullptr;
    for (const ColumnField* field : byLength[k.size()])
        if (field->key == k)
            return field;
    return nullptr;
}

const std::vector<std::string_view>& SongProperties::columnKeys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> k;
        for (const ColumnField& field : columnFields())
            k.push_back(field.key);
        // These three live in the history, so they have no ColumnField, and columnField() gives
        // null for them.
        k.insert(k.end(), {kPlayCount, kPlayDate, kDateAdded});
        return k;
    }();
    return keys;
}

const std::string* SongProperties::columnText(std::string_view k) const {
    const ColumnField* field = columnField(k);
    // The pointer leads into this record, so it is good only as long as the record is, and later
    // writes to the field show through it.
    return field && field->text ? &(this->*(field->text)) : nullptr;
}

const std::vector<std::string_view>& SongProperties::songKeys() {
    static const std::vector<std::string_view> keys = {key::i,     key::name,    key::artist,
                                                       key::album, key::fpath,   key::size,
                                                       key::time,  key::trackID, key::rating};
    return keys;
}

PropertyValue SongProperties::value(std::string_view k) const {
    switch (songKey(k)) {
    case SongKey::I:
        return i;
    case SongKey::Name:
        return name;
    case SongKey::Artist:
        return artist;
    case SongKey::Album:
        return album;
    case SongKey::Fpath:
        return fpath;
    case SongKey::Size:
        return size;
    case SongKey::Time:
        return time;
    case SongKey::TrackID:
        return trackID;
    case SongKey::Rating:
        return rating;
    case SongKey::Other:
        break;
    }
    // A count of 0 reads as no value, the same as a song whose file gave no count.
    if (k == kPlayCount)
        return history.playCount == 0 ? PropertyValue() : PropertyValue(Number(history.playCount));
    if (k == kPlayDate)
        return dateValue(history.lastPlayed);
    if (k == kDateAdded)
        return dateValue(history.dateAdded);
    // Unlike the columns around it, the flag always gives a number, 0 or 1, so a reader cannot
    // tell an unset flag from a false one.
    if (k == kCompilation)
        return Number(traits.compilation ? 1 : 0);
    // An empty text or a zero is how a typed field holds a key the file did not give.
    if (const ColumnField* field = columnField(k)) {
        if (field->text)
            return (this->*(field->text)).empty() ? PropertyValue() : this->*(field->text);
        // One of the two members is set, so number can be followed here without a test of its own.
        const Number& n = this->*(field->number);
        return n.real() == 0 ? PropertyValue() : PropertyValue(n);
    }
    return others_.value(k);
}

void SongProperties::setValue(std::string_view k, const PropertyValue& v) {
    const SongKey which = songKey(k);
    // The number keys and the image are no part of the search form and leave it standing. Other
    // drops it whatever type v has, since v may replace a text that the form holds; a write to
    // "Year" therefore drops it too.
    if (which == SongKey::Name || which == SongKey::Artist || which == SongKey::Album ||
        which == SongKey::Fpath || which == SongKey::Other) {
        textsChanged();
    }
    switch (which) {
    case SongKey::I:
        i = imageOf(v);
        return;
    case SongKey::Name:
        name = textOf(v);
        return;
    case SongKey::Artist:
        artist = textOf(v);
        return;
    case SongKey::Album:
        album = textOf(v);
        return;
    case SongKey::Fpath:
        fpath = textOf(v);
        return;
    case SongKey::Size:
        size = numberOf(v);
        return;
    case SongKey::Time:
        time = numberOf(v);
        return;
    case SongKey::TrackID:
        trackID = numberOf(v);
        return;
    case SongKey::Rating:
        rating = numberOf(v);
        return;
    case SongKey::Other:
        break;
    }
    if (k == kPlayCount) {
        // The count is whole, so a fraction is cut off: 2.7 is kept as 2.
        history.playCount = static_cast<std::int64_t>(numberOf(v).real());
        return;
    }
    // Both dates go through dateOf(), so writing a value that reads as 0 takes the date away, and
    // value() then gives none.
    if (k == kPlayDate || k == kDateAdded) {
        (k == kPlayDate ? history.lastPlayed : history.dateAdded) = dateOf(v);
        return;
    }
    if (k == kCompilation) {
        traits.compilation = numberOf(v).real() != 0;
        return;
    }
    // The column takes the type of its field, not that of v. This must come before others_, or the
    // value would land where value() does not look for it.
    if (const ColumnField* field = columnField(k)) {
        if (field->text)
            this->*(field->text) = textOf(v);
        else
            this->*(field->number) = numberOf(v);
        return;
    }
    others_.setValue(k, v);
}

// Although const, a call may write the kept form, so threads sharing a record must take turns. The
// reference shows the form as it is kept: after a change of the texts, the next call replaces what
// it refers to.
const std::string& SongProperties::searchFold() const {
    if (!searchFoldCurrent_) {
        const auto* others = others_.entries();
        // Room for ASCII texts, whose form is as long as they are: one allocation, as a rule.
        std::size_t room = name.size() + artist.size() + album.size() + fpath.size() + 4;
        if (others) {
            for (const auto& [k, v] : *others) {
                if (const auto* s = std::get_if<std::string>(&v)) {
                    room += s->size() + 1;
                }
            }
        }
        std::string fold;
        fold.reserve(room);
        const auto add = [&fold](std::string_view text) {
            appendSearchFold(text, fold);
            // The end mark keeps a search from matching across two texts, such as the end of the
            // name and the start of the artist.
            fold += '\0';
        };
        add(name);
        add(artist);
        add(album);
        add(fpath);
        if (others) {
            for (const auto& [k, v] : *others) {
                if (const auto* s = std::get_if<std::string>(&v)) {
                    add(*s);
                }
            }
        }
        // Folding can leave a form shorter than the room reserved. Up to 16 spare bytes are
        // accepted; beyond that the string is asked to give them back, as each record keeps its
        // form.
        if (fold.capacity() > fold.size() + 16) {
            fold.shrink_to_fit();
        }
        searchFold_ = std::move(fold);
        searchFoldCurrent_ = true;
    }
    return searchFold_;
}

void SongProperties::searchFoldHeldSoon() const {
    // Two hints, because the string and its flag are separate members and need not share a cache
    // line.
    readSoon(&searchFold_);
    readSoon(&searchFoldCurrent_);
}

void SongProperties::searchFoldBytesSoon() const {
    // data() itself reads the record, so this is of use only after searchFoldHeldSoon() has had
    // time to work. The second hint is for the next 64 bytes of a longer form.
    readSoon(searchFold_.data());
    readSoon(searchFold_.data() + 64);
}

std::vector<std::string> SongProperties::keys() const {
    std::vector<std::string> result(songKeys().begin(), songKeys().end());
    others_.appendKeys(result);
    return result;
}

// The kept search form and the text ranks are left out, as they are made from the texts: two equal
// songs may differ in whether a search or a sort has reached them.
bool SongProperties::operator==(const SongProperties& o) const {
    return i == o.i && name == o.name && artist == o.artist && album == o.album &&
           fpath == o.fpath && size == o.size && time == o.time && trackID == o.trackID &&
           rating == o.rating && others_ == o.others_ && genre == o.genre &&
           composer == o.composer && albumArtist == o.albumArtist && kind == o.kind &&
           comments == o.comments && year == o.year && trackNumber == o.trackNumber &&
           discNumber == o.discNumber && bitRate == o.bitRate && sampleRate == o.sampleRate;
}

void SongObj::setProperties(const SongProperties& properties) {
    // The copy brings the history, the traits and the kept search form along with the texts, so
    // the form still fits and textsChanged() is not called.
    if (&properties != &properties_) {
        properties_ = properties;
    }
}

PropertyValue SongObj::valueForUndefinedKey(std::string_view k) const {
    switch (songKey(k)) {
    case SongKey::Name:
        return properties_.name;
    case SongKey::Artist:
        return properties_.artist;
    case SongKey::Album:
        return properties_.album;
    case SongKey::Fpath:
        return properties_.fpath;
    case SongKey::Size:
        return properties_.size;
    case SongKey::Time:
        return properties_.time;
    case SongKey::TrackID:
        return properties_.trackID;
    case SongKey::Rating:
        // Turned round so that a rising sort puts the best rated first: a rating of 80 gives 20, a
        // rating of 0 gives 100. The 64-bit 100 keeps the subtraction from overflowing for extreme
        // ratings.
        return Number(std::int64_t{100} - properties_.rating.intValue());
    // The image and all keys outside the nine end here, so the columns and others_ give no value
    // through this lookup, though value() knows them.
    default:
        return std::monostate{};
    }
}

} // namespace quavera
