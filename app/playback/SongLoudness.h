#pragma once

#include "platform/audio/Loudness.h"

#include <functional>
#include <string>

namespace quavera {

// The loudness tags of a song, read through `tag` (a tag's text by name, "" when missing):
// ReplayGain in any tag format, then Opus R128 gains, then iTunes Sound Check.
LoudnessTags loudnessTagsFrom(const std::function<std::string(const std::string&)>& tag);

} // namespace quavera
