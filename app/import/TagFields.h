#pragma once
// The song's fields from a tag's names and values, however the format spells them: TagLib's
// property names, or FFmpeg's metadata keys.

#include "app/import/SongDescription.h"

#include <functional>
#include <string>

namespace quavera::importer {

// Looks up one key of a tag; "" when it is not there.
using TagLookup = std::function<std::string(const char* key)>;

// Fills the fields the lookup has, under TagLib's property names.
void describePropertyTags(const TagLookup& text, SongDescription& song);

// Fills the fields the lookup has, under FFmpeg's metadata keys.
void describeFfmpegTags(const TagLookup& text, SongDescription& song);

// Gives into each field it lacks (an empty text, a zero) from `from`.
void fillGaps(const SongDescription& from, SongDescription& into);

// A text as an old fixed-width field holds it: without the spaces and NULs that pad it.
std::string trimmedField(std::string text);

// "3/12", "2021-05-04", " 7": the leading number; 0 for none.
int leadingNumber(const std::string& value);

// A rating kept as 0..100, or as 1..5 stars by some programs, on the library's 0..100 scale; 0
// when it says nothing.
int ratingFromText(const std::string& value);
// A popularimeter's 0..255 on the same scale.
int ratingFromPopularimeter(int value);

// "1", "true", "yes" (any case), as taggers write a flag.
bool isSetFlag(const std::string& value);

} // namespace quavera::importer
