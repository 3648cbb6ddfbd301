#pragma once
// Text of unknown encoding made UTF-8. Lyrics files and tags come from everywhere: UTF-8 with or
// without a byte order mark, UTF-16 from Windows editors, Latin-1 from old tools, and ID3 frames
// that say Latin-1 but hold UTF-8.

#include <string>
#include <string_view>

namespace quavera::lyrics {

// A byte order mark settles UTF-8 or UTF-16 (and is dropped); UTF-16 without one is known by its
// NUL bytes; else valid UTF-8 is kept and anything else is read as Latin-1.
std::string textFromBytes(std::string_view bytes);

// True when bytes is well-formed UTF-8 (no overlong forms, surrogates or cut sequences).
bool isUtf8(std::string_view bytes);

} // namespace quavera::lyrics
