#pragma once
// An import on a worker thread of its own, so a window stays responsive while
// thousands of files are read. The callbacks run on that thread.

#include "app/import/LibraryImport.h"

#include <atomic>
#include <functional>
#include <thread>

namespace quavera::importer {

class ImportJob {
public:
    using Finished = std::function<void(ImportResult)>;

    // Starts at once; finished is called last, on the worker thread.
    ImportJob(std::vector<std::string> paths, KnownFiles known, ImportCallbacks callbacks,
              Finished finished);
    // Cancels and waits.
    ~ImportJob();
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    // Stops after the file being read; the result then reports cancelled.
    void cancel() { cancel_.store(true); }
    void wait();

private:
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

} // namespace quavera::importer
