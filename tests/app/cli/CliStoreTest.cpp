// quavera-library shows the library with this user's stored changes (the store found through
// XDG_DATA_HOME), the file alone with --file-only, and exports the library.

#include "app/store/StoredLibrary.h"
#include "tests/app/store/StoreTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace quavera::store {
namespace {

using namespace quavera::test;

// Prepares a library file and a store holding changes to it, then runs the real tool on them.
// Tests choose whether the tool sees those changes by the data home they pass.
class LibraryToolWithStore : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(libraryPath_, sampleLibrary());
        // The tool looks for its store in quavera/library.sqlite below XDG_DATA_HOME, so tests
        // that want this store pass the "data" folder.
        OpenOutcome opened = LibraryStore::open(dir_.file("data/quavera/library.sqlite"));
        ASSERT_NE(opened.store, nullptr);
        // Stored changes are filed under the library's key, which is obtained by reading the file;
        // the file therefore has to be written first.
        const std::string key = readLibraryWithChanges(libraryPath_, opened.store.get()).libraryKey;
        // One change of each sort: Alpha's rating, 40 in the file, becomes 100, Beta is hidden,
        // and the playlist Road is renamed Trip.
        opened.store->setSongValue(key, alphaID, "rating", std::int64_t{100});
        opened.store->hideSong(key, betaID);
        opened.store->renamePlaylist(key, roadID, "Trip");
    }

    // The tool's standard output, run with dataHome as XDG_DATA_HOME.
    std::string tool(const std::string& args, const std::string& dataHome) {
        // The shell applies the assignment to this one command, leaving the test's own environment
        // alone. Standard error is discarded, so the result is pure output.
        const std::string command = "XDG_DATA_HOME='" + dataHome + "' " + QUAVERA_LIBRARY_TOOL +
                                    " " + args + " 2>/dev/null";
        std::string out;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) {
                out.append(buffer, n);
            }
            // pclose returns the wait status, which is 0 just when the tool exited normally with
            // 0; each use of this helper thus also checks for success.
            EXPECT_EQ(::pclose(p), 0) << command;
        }
        return out;
    }

    // Single quotes stop the shell from splitting or expanding the path, as long as the path has
    // no single quote itself.
    std::string quoted(const std::string& path) { return "'" + path + "'"; }

    // Declared before libraryPath_, whose initialiser uses it; members are initialised in this
    // order.
    TempDir dir_;
    std::string libraryPath_ = dir_.file("library.xml");
};

TEST_F(LibraryToolWithStore, DumpShowsStoredChanges) {
    const std::string out = tool("dump " + quoted(libraryPath_), dir_.file("data"));
    EXPECT_NE(out.find("\"name\":\"Alpha\","), std::string::npos);
    // Matching through the closing brace pins the complete number, so 1000 would not pass for 100.
    EXPECT_NE(out.find("\"Track ID\":101,\"rating\":100}"), std::string::npos) << out;
    EXPECT_EQ(out.find("\"Beta\""), std::string::npos);
    EXPECT_NE(out.find("\"pname\":\"Trip\""), std::string::npos);
}

TEST_F(LibraryToolWithStore, FileOnlyShowsTheFileAlone) {
    const std::string out = tool("dump --file-only " + quoted(libraryPath_), dir_.file("data"));
    // The same data home is passed as in the test above, so the store is there to be found; the
    // old rating, Beta and Road show that it was left out.
    EXPECT_NE(out.find("\"Track ID\":101,\"rating\":40}"), std::string::npos) << out;
    EXPECT_NE(out.find("\"Beta\""), std::string::npos);
    EXPECT_NE(out.find("\"pname\":\"Road\""), std::string::npos);
}

TEST_F(LibraryToolWithStore, DumpWithoutAStoreMakesNone) {
    // This data home does not exist. Reading must fall back to the plain file and must not create
    // the folder on the way.
    const std::string out = tool("dump " + quoted(libraryPath_), dir_.file("elsewhere"));
    EXPECT_NE(out.find("\"Beta\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("elsewhere")));
}

TEST_F(LibraryToolWithStore, ExportWritesTheLibraryAsShown) {
    const std::string out = dir_.file("export.xml");
    tool("export " + quoted(libraryPath_) + " " + quoted(out), dir_.file("data"));
    // Read back without the store, so the new rating and playlist name must have been written into
    // the exported file itself.
    const LibraryContent exported = readLibraryFile(out);
    EXPECT_EQ(exported.fullArray.size(), 3u);
    ASSERT_NE(playlistNamed(exported, "Trip"), nullptr);
    EXPECT_EQ(songNamed(exported, "Alpha")->rating, Number(100));
}

} // namespace
} // namespace quavera::store
