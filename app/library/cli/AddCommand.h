#pragma once
// quavera-library add PATH...: the files and folders given, read as the
// application adds them, printed as JSON.

namespace quavera::cli {

// argv: the paths. Exit status: 0, or 1 when something could not be read.
int addCommand(int count, char** paths);

} // namespace quavera::cli
