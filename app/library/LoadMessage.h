#pragma once
// What the window tells the user when a library file gives no library.

#include "app/library/LibraryLoader.h"

#include <string>

namespace quavera {

// A sentence naming the file and the reason; with the line and column for a damaged file.
// Empty for a file that was loaded.
std::string loadFailureMessage(const std::string& path, const LibraryContent& content);

} // namespace quavera
