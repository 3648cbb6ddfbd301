#pragma once
// Mac-made library files hold paths in decomposed Unicode (NFD) while the disk may hold the
// composed form (NFC), or the other way round. "fpath" keeps the file's form; opening a
// song goes through openablePath.

#include <string>
#include <string_view>

namespace quavera {

// path when it exists; else its composed or decomposed form when that exists; else path.
std::string openablePath(std::string_view path);

} // namespace quavera
