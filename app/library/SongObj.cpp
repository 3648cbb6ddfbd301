#include "app/library/SongObj.h"

namespace quavera {

namespace {

enum class SongKey { I, Name, Artist, Album, Fpath, Size, Time, TrackID, Rating, Other };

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

struct ColumnField {
    std::string_view key;
    std::string SongProperties::*text = nullptr;
    Number SongProperties::*number = nullptr;
};

const std::vector<ColumnField>& columnFields() {
    using P = SongProperties;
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
        {"Play Count", nullptr, &P::playCount},
        {"Play Date UTC", nullptr, &P::playDateUTC},
        {"Date Added", nullptr, &P::dateAdded},
        {"Comments", &P::comments},
    };
    return fields;
}

const ColumnField* columnField(std::string_view k) {
    for (const ColumnField& field : columnFields())
        if (field.key == k)
            return &field;
    return nullptr;
}

} // namespace

const std::vector<std::string_view>& SongProperties::columnKeys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> k;
        for (const ColumnField& field : columnFields())
            k.push_back(field.key);
        return k;
    }();
    return keys;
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
    // An empty text or a zero is how a typed field holds a key the file did not give.
    if (const ColumnField* field = columnField(k)) {
        if (field->text)
            return (this->*(field->text)).empty() ? PropertyValue() : this->*(field->text);
        const Number& n = this->*(field->number);
        return n.real() == 0 ? PropertyValue() : PropertyValue(n);
    }
    return others_.value(k);
}

void SongProperties::setValue(std::string_view k, const PropertyValue& v) {
    switch (songKey(k)) {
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
    if (const ColumnField* field = columnField(k)) {
        if (field->text)
            this->*(field->text) = textOf(v);
        else
            this->*(field->number) = numberOf(v);
        return;
    }
    others_.setValue(k, v);
}

std::vector<std::string> SongProperties::keys() const {
    std::vector<std::string> result(songKeys().begin(), songKeys().end());
    others_.appendKeys(result);
    return result;
}

bool SongProperties::operator==(const SongProperties& o) const {
    return i == o.i && name == o.name && artist == o.artist && album == o.album &&
           fpath == o.fpath && size == o.size && time == o.time && trackID == o.trackID &&
           rating == o.rating && others_ == o.others_ && genre == o.genre &&
           composer == o.composer && albumArtist == o.albumArtist && kind == o.kind &&
           comments == o.comments && year == o.year && trackNumber == o.trackNumber &&
           discNumber == o.discNumber && bitRate == o.bitRate && sampleRate == o.sampleRate &&
           playCount == o.playCount && playDateUTC == o.playDateUTC && dateAdded == o.dateAdded;
}

void SongObj::setProperties(const SongProperties& properties) {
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
    case SongKey::Rating:
        return Number(std::int64_t{100} - properties_.rating.intValue());
    default:
        return std::monostate{};
    }
}

} // namespace quavera
