/*
 * Maps a playlist's dictionary keys onto typed fields and guards the copies a playlist record
 * takes. value and setValue test the three fixed keys first and hand any other key to others_,
 * which keys lists after them. Values of another type are converted on the way in, so a later read
 * gives the field's own type.
 */
#include "app/library/PlayList.h"

namespace quavera {

const std::vector<std::string_view>& PlayListProperties::playListKeys() {
    // A key added here also needs its branch in value and setValue, or it would be listed but kept
    // in others_.
    static const std::vector<std::string_view> keys = {key::img, key::pname, key::entries};
    return keys;
}

PropertyValue PlayListProperties::value(std::string_view k) const {
    if (k == key::img) {
        return img;
    }
    if (k == key::pname) {
        return pname;
    }
    if (k == key::entries) {
        return entries;
    }
    return others_.value(k);
}

void PlayListProperties::setValue(std::string_view k, const PropertyValue& v) {
    if (k == key::img) {
        img = imageOf(v);
        return;
    }
    if (k == key::pname) {
        pname = textOf(v);
        return;
    }
    if (k == key::entries) {
        const auto* items = std::get_if<TrackItems>(&v);
        // A value that is not a list of track items empties the entries instead of leaving the old
        // ones.
        entries = items ? *items : TrackItems{};
        return;
    }
    others_.setValue(k, v);
}

std::vector<std::string> PlayListProperties::keys() const {
    std::vector<std::string> result(playListKeys().begin(), playListKeys().end());
    others_.appendKeys(result);
    return result;
}

bool PlayListProperties::operator==(const PlayListProperties& o) const {
    return img == o.img && pname == o.pname && entries == o.entries && others_ == o.others_ &&
           folder == o.folder && smart == o.smart && depth == o.depth && smartInfo == o.smartInfo &&
           smartCriteria == o.smartCriteria;
}

void PlayList::setProperties(const PlayListProperties& properties) {
    if (&properties != &properties_) {
        properties_ = properties;
    }
}

void PlayList::setSongs(const TrackItems& songs) {
    if (&songs != &_songs) {
        _songs = songs;
    }
}

PlayList* libraryPlaylist(std::vector<PlayList>& lists) {
    for (PlayList& list : lists) {
        // The image name alone marks the library, and the first match wins.
        if (list.properties().img.name == image::library) {
            return &list;
        }
    }
    return nullptr;
}

} // namespace quavera
