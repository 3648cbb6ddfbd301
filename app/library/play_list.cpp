/*
 * Holds a playlist's properties behind keyed access. Three built-in keys map to real members, and
 * any other key goes to a list of extras that is allocated on the first such write. value,
 * setValue and keys must agree on which keys are built in, or a value could be written to one
 * place and read from another.
 */
#include "library/play_list.h"

namespace quavera {

const std::vector<std::string_view>& PlayListProperties::playListKeys() {
    static const std::vector<std::string_view> keys = {key::img, key::pname, key::entries};
    return keys;
}

PlayListProperties::PlayListProperties(const PlayListProperties& other)
    : img(other.img), pname(other.pname), entries(other.entries),
      extra_(other.extra_ ? std::make_unique<Extra>(*other.extra_) : nullptr) {}

PlayListProperties& PlayListProperties::operator=(const PlayListProperties& other) {
    if (this != &other) {
        // The copy is made first, so if it throws, this object is unchanged. The next line needs a
        // move assignment operator; without one it would call this operator again without end.
        PlayListProperties copy(other);
        *this = std::move(copy);
    }
    return *this;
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
    if (extra_) {
        for (const auto& [name, value] : *extra_) {
            if (name == k) {
                return value;
            }
        }
    }
    // An unknown key reads as the empty alternative, not as an error.
    return std::monostate{};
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
        // A value of another type empties the list instead of leaving the old entries.
        entries = items ? *items : TrackItems{};
        return;
    }
    if (!extra_) {
        extra_ = std::make_unique<Extra>();
    }
    for (auto& [name, value] : *extra_) {
        if (name == k) {
            value = v;
            return;
        }
    }
    // Reached only when no extra has this name, so names stay unique and keys() lists them in the
    // order they were first set.
    extra_->emplace_back(std::string(k), v);
}

std::vector<std::string> PlayListProperties::keys() const {
    std::vector<std::string> result(playListKeys().begin(), playListKeys().end());
    if (extra_) {
        for (const auto& entry : *extra_) {
            result.push_back(entry.first);
        }
    }
    return result;
}

bool PlayListProperties::operator==(const PlayListProperties& o) const {
    const bool extrasEqual = (!extra_ && !o.extra_) || (extra_ && o.extra_ && *extra_ == *o.extra_);
    return img == o.img && pname == o.pname && entries == o.entries && extrasEqual;
}

void PlayList::setProperties(const PlayListProperties& properties) {
    // Skips the copy when the caller passes this object's own member.
    if (&properties != &properties_) {
        properties_ = properties;
    }
}

void PlayList::setSongs(const TrackItems& songs) {
    if (&songs != &_songs) {
        _songs = songs;
    }
}

} // namespace quavera
