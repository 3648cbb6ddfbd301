#include "app/library/SongObj.h"

#include "app/library/TextMatch.h"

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

} // namespace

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
    return others_.value(k);
}

void SongProperties::setValue(std::string_view k, const PropertyValue& v) {
    const SongKey which = songKey(k);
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
    others_.setValue(k, v);
}

const std::string& SongProperties::searchFold() const {
    if (!searchFoldCurrent_) {
        searchFold_.clear();
        const auto add = [this](std::string_view text) {
            searchFold_ += searchFoldOf(text);
            searchFold_ += '\0';
        };
        add(name);
        add(artist);
        add(album);
        add(fpath);
        if (const auto* others = others_.entries()) {
            for (const auto& [k, v] : *others) {
                if (const auto* s = std::get_if<std::string>(&v)) {
                    add(*s);
                }
            }
        }
        searchFold_.shrink_to_fit();
        searchFoldCurrent_ = true;
    }
    return searchFold_;
}

std::vector<std::string> SongProperties::keys() const {
    std::vector<std::string> result(songKeys().begin(), songKeys().end());
    others_.appendKeys(result);
    return result;
}

bool SongProperties::operator==(const SongProperties& o) const {
    return i == o.i && name == o.name && artist == o.artist && album == o.album &&
           fpath == o.fpath && size == o.size && time == o.time && trackID == o.trackID &&
           rating == o.rating && others_ == o.others_;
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
    case SongKey::Size:
        return properties_.size;
    case SongKey::Time:
        return properties_.time;
    case SongKey::TrackID:
        return properties_.trackID;
    case SongKey::Rating:
        return Number(std::int64_t{100} - properties_.rating.intValue());
    default:
        return std::monostate{};
    }
}

} // namespace quavera
