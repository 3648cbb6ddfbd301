#include "app/library/cli/AddCommand.h"

#include "app/import/LibraryImport.h"
#include "app/library/cli/JsonOutput.h"

#include <cstdio>

namespace quavera::cli {

int addCommand(int count, char** paths) {
    // Nothing is held yet: the library store that remembers added songs is
    // not wired here, so every readable song is reported as added.
    const importer::KnownFiles known;
    const std::atomic<bool> neverCancelled{false};
    const importer::ImportResult result = importer::importPaths(
        std::vector<std::string>(paths, paths + count), known, {}, neverCancelled);
    const std::string json = importJson(result);
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fprintf(stderr, "quavera-library: added %zu, skipped %zu, could not read %zu\n",
                 result.added.size(), result.skipped.size() + result.notSoundFiles.size(),
                 result.unreadable.size());
    if (std::fflush(stdout) != 0)
        return 1;
    return result.unreadable.empty() ? 0 : 1;
}

} // namespace quavera::cli
