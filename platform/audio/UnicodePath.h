#pragma once

#include <string>

namespace quavera {

// The library may name a file in NFC while the file system holds it in NFD (or the reverse):
// returns the path as given when it exists, else its other normalisation when that exists,
// else the path as given.
std::string existingPathForm(const std::string& path);

} // namespace quavera
