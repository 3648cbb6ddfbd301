#pragma once
// quavera-library add PATH...: adds the files and folders given to this user's library (the
// one the preferences name, or Quavera's own when there is no file there) as the application
// adds them, keeps them in the library store and prints what was added, skipped and could not
// be read, as JSON.

namespace quavera::cli {

// paths: the arguments. Exit status: 0, or 1 when something could not be read or the library
// cannot take songs (its file is unreadable, the store cannot be opened).
int addCommand(int count, char** paths);

} // namespace quavera::cli
