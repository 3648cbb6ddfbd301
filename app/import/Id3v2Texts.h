#pragma once
// The text frames of an ID3v2 tag read one by one, passing over each frame that cannot be read
// (an empty POPM, a TYER of size zero, a text in no known encoding) where TagLib ends the whole
// tag at it. Only what a song's fields need is read: text frames and the plain comment.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace quavera::importer {

// Frame ID in its ID3v2.3/2.4 form ("TIT2", "COMM"; ID3v2.2's "TT2" is read as "TIT2") to the
// frame's first text, UTF-8. tag: the whole tag from its "ID3" header on; a tag cut short
// gives what lies within.
std::unordered_map<std::string, std::string> readId3v2Texts(const uint8_t* tag, size_t size);

} // namespace quavera::importer
