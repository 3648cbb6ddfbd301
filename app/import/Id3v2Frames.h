#pragma once
// The frames of an ID3v2 tag walked one by one, passing over each frame that cannot be read (an
// empty POPM, a TYER of size zero, a compressed frame) where TagLib ends the whole tag at it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quavera::importer {

// id: the frame's ID in its ID3v2.3/2.4 form (ID3v2.2's "TT2" is given as "TIT2"); body: the
// frame's content with unsynchronisation undone.
using Id3v2FrameVisitor =
    std::function<void(const std::string& id, const uint8_t* body, size_t size)>;

// tag: the whole tag from its "ID3" header on; a tag cut short gives what lies within.
void forEachId3v2Frame(const uint8_t* tag, size_t size, const Id3v2FrameVisitor& visit);

// The first of the NUL-separated texts in data, UTF-8, in text encoding 0 to 3 (Latin-1, UTF-16
// with its byte order mark, UTF-16BE, UTF-8; any other code is read as UTF-8). used, when
// given, receives the bytes the text and its NUL take.
std::string id3v2Text(const uint8_t* data, size_t size, uint8_t encoding, size_t* used = nullptr);

} // namespace quavera::importer
