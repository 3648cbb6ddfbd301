#pragma once
// The library the user's preferences name, as the application reads them at start.

#include <string>

namespace quavera::cli {

struct PreferredLibrary {
    std::string path;        // the library file, "~" expanded
    std::string musicFolder; // "Music folder on this computer"; empty for none
};

PreferredLibrary preferredLibrary();

} // namespace quavera::cli
