#pragma once
// The rules of a smart playlist as readable lines, one rule a line, a nested group's rules
// indented under it: what a person checks a blob against, and what the command line shows.

#include "app/smart/SmartRules.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quavera::smart {

// The name of the playlist with a persistent ID, for "Playlist is" rules; empty when unknown.
using PlaylistNamer = std::function<std::string(std::uint64_t)>;

std::string printRules(const SmartRules& rules, const PlaylistNamer& namer = {});
std::string printRule(const Rule& rule, const PlaylistNamer& namer = {});

std::string utf8(const std::u16string& text);

} // namespace quavera::smart
