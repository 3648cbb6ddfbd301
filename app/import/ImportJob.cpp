/*
 * Moves the arguments into a worker thread, which runs the import and then hands over its result;
 * cancel_ is the flag both threads use.
 */
#include "app/import/ImportJob.h"

namespace quavera::importer {

// cancel_ is declared before worker_, so it exists when the thread starts.
ImportJob::ImportJob(std::vector<std::string> paths, KnownFiles known, ImportCallbacks callbacks,
                     Finished finished)
    : worker_([this, paths = std::move(paths), known = std::move(known),
               callbacks = std::move(callbacks), finished = std::move(finished)] {
          ImportResult result = importPaths(paths, known, callbacks, cancel_);
          if (finished)
              finished(std::move(result));
      }) {}

ImportJob::~ImportJob() {
    cancel();
    wait();
}

void ImportJob::wait() {
    // Lets the destructor wait again after an explicit wait.
    if (worker_.joinable())
        worker_.join();
}

} // namespace quavera::importer
