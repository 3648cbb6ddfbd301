#pragma once
// Writing a whole file so that readers see the old content or the new, never a part.

#include <string>
#include <string_view>

namespace quavera {

// Writes bytes to a temporary file in path's folder, syncs it to disk, renames it over path and
// syncs the folder. Returns an empty string on success, else what failed.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace quavera
