#pragma once
// Tags written into a TTA file without TagLib's TTA class: the APEv2 tag after the stream is
// rendered anew, and an ID3v2 tag before it (which readers look at first) is kept in step. The
// stream's bytes between them are copied as they are.

#include "app/tags/TagEdit.h"
#include "app/tags/TagWriteResult.h"

#include <string>

namespace quavera::tags {

TagWriteResult writeTtaTags(const std::string& path, const TagEdit& edit);

} // namespace quavera::tags
