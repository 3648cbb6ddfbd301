/*
 * Tells PNG from other bytes by the first four, and picks the MIME type, file name and FLAC
 * picture fields to match.
 */
#include "app/tags/CoverImage.h"

#include <taglib/flacpicture.h>

namespace quavera::tags {

bool isPngImage(const std::string& image) {
    // Searching backwards from position 0 can match only at the start, so the rest of the image is
    // not scanned; an empty image gives false.
    return image.rfind("\x89PNG", 0) == 0;
}

const char* coverMimeType(const std::string& image) {
    return isPngImage(image) ? "image/png" : "image/jpeg";
}

const char* coverFileName(const std::string& image) {
    return isPngImage(image) ? "cover.png" : "cover.jpg";
}

TagLib::FLAC::Picture* newFlacPicture(const std::string& image) {
    auto* picture = new TagLib::FLAC::Picture;
    picture->setMimeType(coverMimeType(image));
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setData(TagLib::ByteVector(image.data(), static_cast<unsigned>(image.size())));
    return picture;
}

} // namespace quavera::tags
