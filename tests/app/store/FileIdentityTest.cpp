// The loader keeps what the store needs to know songs, playlists and libraries by, and the
// play history the store starts from.

#include "app/library/PersistentID.h"
#include "app/store/ApplyChanges.h"
#include "tests/app/store/StoreTestSupport.h"
#include "tests/support/LibraryXml.h"

#include <gtest/gtest.h>

namespace quavera::store {
namespace {

using namespace quavera::test;

// The expected history is compared whole, so a wrong count, date or ID in any of the fields set
// here fails the test. The library's ID stays text, while song and playlist IDs are held as
// numbers.
TEST(FileIdentity, LoaderKeepsPersistentIDsAndPlayHistory) {
    const LibraryContent c = readLibrary(sampleLibrary());
    EXPECT_EQ(c.libraryPersistentID, "00000000000000FF");
    const SongProperties* alpha = songNamed(c, "Alpha");
    ASSERT_NE(alpha, nullptr);
    SongHistory expected;
    expected.persistentID = alphaID;
    expected.playCount = 3;
    expected.skipCount = 1;
    expected.lastPlayed = 1620284889; // 2021-05-06T07:08:09Z
    expected.dateAdded = 1577934245;  // 2020-01-02T03:04:05Z
    EXPECT_EQ(alpha->history, expected);
    // Delta has no persistent ID, counts or dates in the file, and loading alone leaves its
    // history at the defaults. A derived ID comes in only with assignFallbackIdentities.
    EXPECT_EQ(songNamed(c, "Delta")->history, SongHistory{});
    EXPECT_EQ(playlistNamed(c, "Road")->persistentID, roadID);
    // The nine keys are as they always were.
    EXPECT_EQ(alpha->keys().size(), 9u);
}

// An empty id means the text must be refused.
struct IDCase {
    const char* name;
    const char* text;
    std::optional<std::uint64_t> id;
};

class PersistentIDText : public ::testing::TestWithParam<IDCase> {};

// Sixteen hexadecimal digits fill 64 bits, so the seventeen of "TooLong" are refused although its
// value would fit after the leading zero. "-1" is a case of its own because the C conversion
// functions accept a sign and would wrap it to a huge number.
TEST_P(PersistentIDText, ParsesOnlyHexadecimal) {
    EXPECT_EQ(parsePersistentID(GetParam().text), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PersistentIDText,
    ::testing::Values(IDCase{"Full", "8F3A0B1C2D3E4F50", 0x8F3A0B1C2D3E4F50ULL},
                      IDCase{"LowerCase", "00ff", 0xFF}, IDCase{"Empty", "", std::nullopt},
                      IDCase{"TooLong", "0123456789ABCDEF0", std::nullopt},
                      IDCase{"NotHex", "12G4", std::nullopt}, IDCase{"Signed", "-1", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Short values are padded on the left to the full width, as 0xA1 shows with fourteen zeros.
TEST(FileIdentity, FormatGivesSixteenUpperCaseDigits) {
    EXPECT_EQ(formatPersistentID(0xA1), "00000000000000A1");
}

// Two separate reads of the same bytes stand for two runs of the program. Stored edits are keyed
// by this ID, so one that varied between loads would cut them off from their song.
TEST(FileIdentity, SongsWithoutPersistentIDGetTheSameDerivedOneAtEveryLoad) {
    LibraryContent first = readLibrary(sampleLibrary());
    LibraryContent second = readLibrary(sampleLibrary());
    assignFallbackIdentities(first);
    assignFallbackIdentities(second);
    const std::uint64_t delta = songNamed(first, "Delta")->history.persistentID;
    EXPECT_NE(delta, 0u);
    EXPECT_EQ(songNamed(second, "Delta")->history.persistentID, delta);
    // Songs that have one keep it.
    EXPECT_EQ(songNamed(first, "Alpha")->history.persistentID, alphaID);

    // Another Track ID at the same path is another song.
    LibraryXml other;
    // Name, artist and path equal those of the sample's Delta; the Track ID is 999 instead of 104.
    other.addTrack(track(999, "Delta", "Di", "file:///music/delta.mp3"));
    LibraryContent third = readLibrary(other.str());
    assignFallbackIdentities(third);
    EXPECT_NE(songNamed(third, "Delta")->history.persistentID, delta);
}

} // namespace
} // namespace quavera::store
