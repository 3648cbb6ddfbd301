// A new export of the library file meets the user's stored changes: songs and playlists are
// matched by persistent ID, what changed in the file comes in, the user's changes stay.

#include "app/store/StoredLibrary.h"
#include "tests/app/store/StoreTestSupport.h"
#include "tests/support/LibraryXml.h"

#include <gtest/gtest.h>

namespace quavera::store {
namespace {

using namespace quavera::test;

std::string pidXml(std::uint64_t id) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(id));
    return str(text);
}

// The next export: every Track ID renumbered, Alpha retitled and rated 20 on the other side,
// a new song Epsilon, Road given Gamma, Calm given Alpha.
std::string nextExport() {
    LibraryXml xml;
    xml.addRoot(kv("Library Persistent ID", str("00000000000000FF")));
    xml.addTrack(track(201, "Alpha (remaster)", "Ann", "file:///music/alpha.mp3") +
                 kv("Persistent ID", pidXml(alphaID)) + kv("Rating", integer(20)));
    xml.addTrack(track(202, "Beta", "Bob", "file:///music/beta.mp3") +
                 kv("Persistent ID", pidXml(betaID)));
    xml.addTrack(track(203, "Gamma", "Cy", "file:///music/gamma.mp3") +
                 kv("Persistent ID", pidXml(gammaID)));
    xml.addTrack(track(205, "Epsilon", "Eve", "file:///music/epsilon.mp3") +
                 kv("Persistent ID", pidXml(0xA5)));
    xml.addPlaylist(masterPlaylist("Library", {201, 202, 203, 205}, masterID));
    xml.addPlaylist(kv("Playlist Persistent ID", pidXml(roadID)) +
                    playlist("Road", {201, 202, 203}));
    xml.addPlaylist(kv("Playlist Persistent ID", pidXml(calmID)) + playlist("Calm", {203, 201}));
    return xml.str();
}

TEST(ChangedExport, FileChangesComeInAndUserChangesStay) {
    TempDir dir;
    const std::string libraryPath = dir.file("library.xml");
    writeBytes(libraryPath, sampleLibrary());
    OpenOutcome opened = LibraryStore::open(dir.file("store.sqlite"));
    const ShownLibrary before = readLibraryWithChanges(libraryPath, opened.store.get());
    LibraryStore& store = *opened.store;
    store.setSongValue(before.libraryKey, alphaID, "rating", std::int64_t{100});
    store.setSongValue(before.libraryKey, betaID, "name", std::string("Beta (mine)"));
    store.setPlaylistItems(before.libraryKey, roadID, {betaID, alphaID});

    writeBytes(libraryPath, nextExport());
    const LibraryContent after = readLibraryWithChanges(libraryPath, &store).content;

    // Songs: the file's new title and new song come in; the user's rating and name stay.
    const SongProperties* alpha = songNamed(after, "Alpha (remaster)");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->rating, Number(100));
    EXPECT_NE(songNamed(after, "Beta (mine)"), nullptr);
    EXPECT_NE(songNamed(after, "Epsilon"), nullptr);
    // Road changed on both sides keeps the user's list, under the new Track IDs.
    EXPECT_EQ(trackIDsOf(*playlistNamed(after, "Road")), (std::vector<std::int64_t>{202, 201}));
    // Calm the user never touched follows the file.
    EXPECT_EQ(trackIDsOf(*playlistNamed(after, "Calm")), (std::vector<std::int64_t>{203, 201}));
}

} // namespace
} // namespace quavera::store
