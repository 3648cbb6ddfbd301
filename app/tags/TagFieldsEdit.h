#pragma once
// An edit's fields put into the tags of each format, under the names and in the places that
// format uses. Each function changes only what the edit holds.

#include "app/tags/TagEdit.h"

#include <taglib/apetag.h>
#include <taglib/asftag.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4tag.h>
#include <taglib/xiphcomment.h>

namespace quavera::tags {

// The address that marks this player's popularimeter among those of other programs.
inline constexpr const char* kPopularimeterEmail = "quavera";

void applyEdit(const TagEdit& edit, TagLib::ID3v2::Tag& tag);
void applyEdit(const TagEdit& edit, TagLib::Ogg::XiphComment& tag);
void applyEdit(const TagEdit& edit, TagLib::MP4::Tag& tag);
void applyEdit(const TagEdit& edit, TagLib::APE::Tag& tag);
void applyEdit(const TagEdit& edit, TagLib::ASF::Tag& tag);
// The old fixed fields only, so that they do not fill a field the edit emptied with its past.
void applyEdit(const TagEdit& edit, TagLib::ID3v1::Tag& tag);

} // namespace quavera::tags
