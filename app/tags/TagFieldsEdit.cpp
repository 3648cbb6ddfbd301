/*
 * Carries the fields set in a TagEdit into an open TagLib tag, with one applyEdit overload for
 * each tag format. Text, numbers and the compilation flag mostly travel through a PropertyMap: it
 * is read from the tag, changed by applyToProperties and set back, so properties the edit does not
 * name stay. ID3v1 skips the map and uses its fixed setters. Covers, ratings and play counts take
 * the route each format offers. In the edit an unset field means "leave alone", while an empty
 * text or a zero mostly means "remove". Nothing is saved here; the caller saves the file
 * afterwards.
 */
#include "app/tags/TagFieldsEdit.h"

#include "app/tags/CoverImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacpicture.h>
#include <taglib/mp4coverart.h>
#include <taglib/popularimeterframe.h>
#include <taglib/tpropertymap.h>

namespace quavera::tags {

namespace {

// Xiph comments keep a track's count in a field of its own; the other tags write "3/12".
enum class Counts { InNumber, Separate };

TagLib::String utf8(const std::string& text) {
    return TagLib::String(text, TagLib::String::UTF8);
}

// The size is passed along because image data holds NUL bytes, at which a plain C string would
// end.
TagLib::ByteVector bytesOf(const std::string& bytes) {
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// An empty value removes the key instead of storing an empty entry. Otherwise the new value
// replaces the key's whole list, so a field that held several artists ends up with one.
void setValue(TagLib::PropertyMap& map, const char* key, const std::string& value) {
    if (value.empty())
        map.erase(key);
    else
        map.replace(key, TagLib::StringList(utf8(value)));
}

// Also drops the other names a reader falls back to, so an emptied field stays empty.
void setText(TagLib::PropertyMap& map, const std::optional<std::string>& value, const char* key,
             std::initializer_list<const char*> alsoKnownAs = {}) {
    // Unset leaves the key and its other names as they are; a set but empty text goes on and
    // erases them.
    if (!value)
        return;
    setValue(map, key, *value);
    for (const char* other : alsoKnownAs)
        map.erase(other);
}

// Reads one half of a "number/total" value from the key's first entry. "3/12" gives 3, as atoi
// stops at the slash, or 12 with afterSlash. A missing key, a missing slash when the total is
// asked for, or text that is no number gives 0.
int leading(const TagLib::PropertyMap& map, const char* key, bool afterSlash) {
    const auto it = map.find(key);
    if (it == map.end() || it->second.isEmpty())
        return 0;
    const std::string text = it->second.front().to8Bit(true);
    const auto slash = text.find('/');
    if (afterSlash)
        return slash == std::string::npos ? 0 : std::atoi(text.c_str() + slash + 1);
    return std::atoi(text.c_str());
}

// Zero and negative numbers become "", which setValue turns into removal of the key.
std::string numberText(int n) {
    return n > 0 ? std::to_string(n) : std::string();
}

// Writes a number and its total together, since they may share one field and an edit may hold just
// one of them; the other half is taken from the map. With "3/12" in the map, an edit of the number
// to 5 writes "5/12", and an edit of the count to 0 writes "3".
void setPair(TagLib::PropertyMap& map, const char* numberKey, const char* totalKey,
             const std::optional<int>& number, const std::optional<int>& count, Counts counts) {
    if (!number && !count)
        return;
    // Both old halves must be read before the map is changed below. The total may stand after the
    // slash or under its own key; the place without it gives 0, so the larger value is the one
    // present.
    const int oldCount = std::max(leading(map, numberKey, true), leading(map, totalKey, false));
    const int n = number.value_or(leading(map, numberKey, false));
    const int total = count.value_or(oldCount);
    // A "3/12" found in the number field is split here: the number key gets "3" and the total key
    // "12".
    if (counts == Counts::Separate) {
        setValue(map, numberKey, numberText(n));
        setValue(map, totalKey, numberText(total));
        return;
    }
    // The total now lives behind the slash; a leftover separate key could contradict it.
    map.erase(totalKey);
    // A total without a number is written as "0/12", so the total is not lost. With neither, the
    // text is empty and the key goes.
    setValue(map, numberKey,
             total > 0 ? std::to_string(std::max(n, 0)) + "/" + numberText(total) : numberText(n));
}

void applyToProperties(const TagEdit& edit, TagLib::PropertyMap& map, Counts counts) {
    setText(map, edit.title, "TITLE");
    setText(map, edit.artist, "ARTIST");
    setText(map, edit.albumArtist, "ALBUMARTIST", {"ALBUM_ARTIST", "ALBUM ARTIST"});
    setText(map, edit.album, "ALBUM");
    setText(map, edit.genre, "GENRE");
    setText(map, edit.composer, "COMPOSER");
    setText(map, edit.grouping, "GROUPING", {"CONTENTGROUP"});
    setText(map, edit.comments, "COMMENT", {"DESCRIPTION"});
    setText(map, edit.lyrics, "LYRICS", {"UNSYNCEDLYRICS"});
    if (edit.year)
        setText(map, std::optional(numberText(*edit.year)), "DATE", {"YEAR"});
    // False removes the key rather than writing "0".
    if (edit.compilation)
        setValue(map, "COMPILATION", *edit.compilation ? "1" : "");
    setPair(map, "TRACKNUMBER", "TRACKTOTAL", edit.trackNumber, edit.trackCount, counts);
    setPair(map, "DISCNUMBER", "DISCTOTAL", edit.discNumber, edit.discCount, counts);
}

template <typename Tag> void applyPropertiesTo(const TagEdit& edit, Tag& tag, Counts counts) {
    // setProperties makes the tag match the map it is given, so the map has to start from what the
    // tag holds now; an empty one would wipe the other fields.
    TagLib::PropertyMap map = tag.properties();
    applyToProperties(edit, map, counts);
    tag.setProperties(map);
}

int popularimeterValue(int rating) {
    // Scales 0 to 100 onto the frame's 0 to 255 byte, after clamping: 80 gives 204, and 50 gives
    // 127.5, rounded to 128.
    return static_cast<int>(std::lround(std::clamp(rating, 0, 100) * 255.0 / 100.0));
}

// Finds the popularimeter carrying this player's address, or adds one, so frames of other programs
// keep their ratings and counters. The tag owns a new frame once addFrame has it; the returned
// pointer is only borrowed.
TagLib::ID3v2::PopularimeterFrame* ownPopularimeter(TagLib::ID3v2::Tag& tag) {
    for (auto* frame : tag.frameList("POPM")) {
        auto* popm = dynamic_cast<TagLib::ID3v2::PopularimeterFrame*>(frame);
        if (popm && popm->email() == TagLib::String(kPopularimeterEmail))
            return popm;
    }
    auto* popm = new TagLib::ID3v2::PopularimeterFrame;
    popm->setEmail(kPopularimeterEmail);
    tag.addFrame(popm);
    return popm;
}

void setOwnTextField(TagLib::PropertyMap& map, const char* key, const std::optional<int>& value) {
    if (value)
        setValue(map, key, numberText(*value));
}

} // namespace

void applyEdit(const TagEdit& edit, TagLib::ID3v2::Tag& tag) {
    applyPropertiesTo(edit, tag, Counts::InNumber);
    if (edit.cover) {
        // The cover a user sets or removes is the song's only picture.
        tag.removeFrames("APIC");
        if (!edit.cover->empty()) {
            // The tag takes ownership of the frame in addFrame, so it is not deleted here.
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setMimeType(coverMimeType(*edit.cover));
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            frame->setPicture(bytesOf(*edit.cover));
            tag.addFrame(frame);
        }
    }
    // The frame is looked up only when there is something to put in it; otherwise every edit would
    // leave a popularimeter behind. Unlike the text fields of other formats, a zero is stored here
    // and the frame stays.
    if (edit.rating || edit.playCount) {
        auto* popm = ownPopularimeter(tag);
        if (edit.rating)
            popm->setRating(popularimeterValue(*edit.rating));
        // The counter is unsigned, so a negative count is raised to 0 before the cast; -1 would
        // wrap to a huge number.
        if (edit.playCount)
            popm->setCounter(static_cast<unsigned>(std::max(*edit.playCount, 0)));
    }
}

void applyEdit(const TagEdit& edit, TagLib::Ogg::XiphComment& tag) {
    TagLib::PropertyMap map = tag.properties();
    applyToProperties(edit, map, Counts::Separate);
    // Rating and play count are plain comment fields here, so they join the same map before it is
    // set back. The rating keeps its 0 to 100 scale, without the popularimeter's conversion.
    setOwnTextField(map, "RATING", edit.rating);
    setOwnTextField(map, "PLAYCOUNT", edit.playCount);
    tag.setProperties(map);
    if (edit.cover) {
        tag.removeAllPictures();
        if (!edit.cover->empty())
            tag.addPicture(newFlacPicture(*edit.cover));
    }
}

void applyEdit(const TagEdit& edit, TagLib::MP4::Tag& tag) {
    applyPropertiesTo(edit, tag, Counts::InNumber);
    if (edit.cover) {
        if (edit.cover->empty()) {
            tag.removeItem("covr");
        } else {
            // The format comes from the image's own bytes, and whatever is not PNG is labelled
            // JPEG.
            const auto format =
                isPngImage(*edit.cover) ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG;
            TagLib::MP4::CoverArtList covers;
            covers.append(TagLib::MP4::CoverArt(format, bytesOf(*edit.cover)));
            // Setting the item replaces the whole list, so earlier covers go without a separate
            // removal.
            tag.setItem("covr", covers);
        }
    }
    // Rating and play count go into free-form items, named by a prefix and a key such as
    // "----:com.apple.iTunes:RATING". Unset leaves the item alone, and zero or less removes it.
    const auto setFreeForm = [&tag](const char* name, const std::optional<int>& value) {
        if (!value)
            return;
        const TagLib::String key = TagLib::String("----:com.apple.iTunes:") + name;
        if (*value > 0)
            tag.setItem(key, TagLib::StringList(TagLib::String::number(*value)));
        else
            tag.removeItem(key);
    };
    setFreeForm("RATING", edit.rating);
    setFreeForm("PLAYCOUNT", edit.playCount);
}

void applyEdit(const TagEdit& edit, TagLib::APE::Tag& tag) {
    TagLib::PropertyMap map = tag.properties();
    applyToProperties(edit, map, Counts::InNumber);
    setOwnTextField(map, "RATING", edit.rating);
    setOwnTextField(map, "PLAYCOUNT", edit.playCount);
    tag.setProperties(map);
    if (edit.cover) {
        const char* key = "COVER ART (FRONT)";
        tag.removeItem(key);
        // APEv2 binary items start with a file name ended by a NUL.
        if (!edit.cover->empty()) {
            const std::string name = coverFileName(*edit.cover);
            // The NUL is appended as a single char, so it becomes part of the string and separates
            // the name from the image bytes.
            tag.setData(key, bytesOf(name + '\0' + *edit.cover));
        }
    }
}

void applyEdit(const TagEdit& edit, TagLib::ASF::Tag& tag) {
    applyPropertiesTo(edit, tag, Counts::InNumber);
    if (edit.cover) {
        // Old pictures go first in both cases, so an empty cover amounts to a plain removal.
        tag.removeItem("WM/Picture");
        if (!edit.cover->empty()) {
            TagLib::ASF::Picture picture;
            picture.setMimeType(coverMimeType(*edit.cover));
            picture.setType(TagLib::ASF::Picture::FrontCover);
            picture.setPicture(bytesOf(*edit.cover));
            tag.setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
        }
    }
}

// Each text is handed to its setter only when set, and an empty one blanks the fixed field.
void applyEdit(const TagEdit& edit, TagLib::ID3v1::Tag& tag) {
    const auto set = [](const std::optional<std::string>& value, auto setter) {
        if (value)
            setter(utf8(*value));
    };
    set(edit.title, [&tag](const TagLib::String& s) { tag.setTitle(s); });
    set(edit.artist, [&tag](const TagLib::String& s) { tag.setArtist(s); });
    set(edit.album, [&tag](const TagLib::String& s) { tag.setAlbum(s); });
    set(edit.comments, [&tag](const TagLib::String& s) { tag.setComment(s); });
    set(edit.genre, [&tag](const TagLib::String& s) { tag.setGenre(s); });
    if (edit.year)
        tag.setYear(static_cast<unsigned>(std::max(*edit.year, 0)));
    // ID3v1 has a single byte for the track, so 300 is stored as 255 and a negative number as 0.
    if (edit.trackNumber)
        tag.setTrack(static_cast<unsigned>(std::clamp(*edit.trackNumber, 0, 255)));
}

} // namespace quavera::tags
