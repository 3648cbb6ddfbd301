#pragma once

#include "ttaenc/decompress.h"
#include "ttaenc/io.h"

#include <cstdio>

namespace ardelio {

// The plug-in's principal class: one instance per bundle load, one decode at
// a time per instance.
class Controller {
public:
    Controller();
    explicit Controller(ttaenc::Console& console, ttaenc::DecodeOptions options = {});

    // Decodes stream (opened by the host, left open) into the private
    // temporary WAV file, created without following links, mode 0600.
    // Returns the decompress result; an unopened stream is a read error and
    // an unusable temporary file a write error.
    int decode(FILE* stream);

    // Decodes fdin into outS. Neither stream is closed.
    int decompress(FILE* fdin, FILE* outS);

private:
    ttaenc::StdConsole std_console_;
    ttaenc::Console& console_;
    ttaenc::DecodeOptions options_;
};

} // namespace ardelio
