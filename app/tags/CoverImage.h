#pragma once
// What the tags say of a cover image, told from its first bytes.

#include <string>

namespace TagLib::FLAC {
class Picture;
}

namespace quavera::tags {

bool isPngImage(const std::string& image);
// "image/png" for PNG bytes, "image/jpeg" otherwise (the other kind covers come in).
const char* coverMimeType(const std::string& image);
// "cover.png" or "cover.jpg", the name an APEv2 cover item carries.
const char* coverFileName(const std::string& image);
// A front cover picture block for FLAC and Xiph comments; the caller takes ownership.
TagLib::FLAC::Picture* newFlacPicture(const std::string& image);

} // namespace quavera::tags
