#pragma once
// Adds music on a worker thread and hands what it read to the interface thread in batches, a
// few times a second, so a window showing thousands of new songs stays responsive. Paths
// given while an import runs are added after it.

#include "app/import/ImportJob.h"

#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quavera {

class MusicAdder {
public:
    struct Handlers {
        // What the library holds at or under the paths about to be added.
        std::function<importer::KnownFiles(const std::vector<std::string>& paths)> known;
        std::function<void(std::vector<importer::SongDescription> songs)> songsRead;
        std::function<void(std::size_t done, std::size_t total)> progress;
        // After the last batch; also after a cancelled import.
        std::function<void(const importer::ImportResult& result)> finished;
    };

    explicit MusicAdder(Handlers handlers);
    // Cancels and waits for the import running.
    ~MusicAdder();

    void add(std::vector<std::string> paths);
    // Stops the import running after the file being read, and drops the paths waiting.
    void cancel();
    bool isAdding() const { return job_ != nullptr; }

private:
    struct Mailbox;

    void start(std::vector<std::string> paths);
    void deliver();

    Handlers handlers_;
    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<importer::ImportJob> job_;
    std::vector<std::string> waiting_;
    QTimer timer_;
};

} // namespace quavera
