// Which folder mapping Find Missing Songs offers, over a file system given as a set of paths.
#include "app/library/SongFiles.h"

#include "app/library/MusicFolder.h"

#include <gtest/gtest.h>
#include <set>

namespace quavera {
namespace {

// A case without a mapping expects no proposal and leaves found at 0, which is then not looked at.
struct ProposalCase {
    const char* name;
    std::vector<std::string> missing;
    std::vector<std::string> searchFolders;
    std::set<std::string> files;
    std::optional<FolderMapping> mapping; // nothing: no proposal
    std::size_t found = 0;
};

const std::string kMac = "/Users/ann/Music/iTunes/iTunes Media";

// Expects rest to start with a slash, as nothing is put between the two parts.
std::string mac(const std::string& rest) {
    return kMac + rest;
}

class ProposesFolderMapping : public testing::TestWithParam<ProposalCase> {};

TEST_P(ProposesFolderMapping, FromWhereTheSongsAre) {
    const ProposalCase& c = GetParam();
    // The set plays the disk: count() gives 1 for a path in it and 0 otherwise, which serves as
    // the yes or no the search asks for.
    const auto proposal = proposeFolderMapping(
        c.missing, c.searchFolders, [&](const std::string& path) { return c.files.count(path); });
    ASSERT_EQ(proposal.has_value(), c.mapping.has_value());
    // Both sides agree that there is no proposal, so there is nothing to read; past this point
    // both optionals hold a value.
    if (!proposal)
        return;
    EXPECT_EQ(proposal->mapping.from, c.mapping->from);
    EXPECT_EQ(proposal->mapping.to, c.mapping->to);
    EXPECT_EQ(proposal->found, c.found);
    // This is how many songs were looked for, which may exceed those found: in
    // MostInOneFolderSomeNowhere they are 4 and 3.
    EXPECT_EQ(proposal->missing, c.missing.size());
}

// The mapping drops the longest tail that old and new paths share. In MacFolderCopiedIntoHome that
// tail starts at Music, so the old home folder maps to /home/u, though /home/u/Music is searched
// first. Three of four songs found are enough and two of four are not. A match needs a folder
// besides the file name: A/1.m4a under /srv counts, x.m4a alone does not. Windows paths arrive as
// /C:/ and leave as C:/, and differences of case in their folders do not split them.
INSTANTIATE_TEST_SUITE_P(
    SongFiles, ProposesFolderMapping,
    testing::Values(
        ProposalCase{"MacFolderCopiedIntoHome",
                     {mac("/Music/A/x.m4a"), mac("/Music/A/y.m4a"), mac("/Music/B/z.m4a")},
                     {"/home/u/Music", "/home/u"},
                     {"/home/u/Music/iTunes/iTunes Media/Music/A/x.m4a",
                      "/home/u/Music/iTunes/iTunes Media/Music/A/y.m4a",
                      "/home/u/Music/iTunes/iTunes Media/Music/B/z.m4a"},
                     FolderMapping{"/Users/ann", "/home/u"},
                     3},
        ProposalCase{"WindowsLibraryOnAUsbDisk",
                     {"/C:/Users/ann/Music/iTunes/iTunes Media/Music/A/x.mp3",
                      "/C:/Users/ann/Music/iTunes/iTunes Media/Music/B/y.mp3"},
                     {"/home/u", "/media/u/DISK"},
                     {"/media/u/DISK/iTunes Media/Music/A/x.mp3",
                      "/media/u/DISK/iTunes Media/Music/B/y.mp3"},
                     FolderMapping{"C:/Users/ann/Music/iTunes", "/media/u/DISK"},
                     2},
        // Found by artist, album and file, whatever case Windows spelled the folders in.
        ProposalCase{"WindowsSongsOutsideTheMusicFolder",
                     {"/C:/Users/Ann/Downloads/Artist/Album/1.mp3",
                      "/c:/Users/ann/Downloads/Artist/Album/2.mp3",
                      "/C:/Users/ann/Downloads/Other/B/3.mp3"},
                     {"/home/u/Music"},
                     {"/home/u/Music/Artist/Album/1.mp3", "/home/u/Music/Artist/Album/2.mp3",
                      "/home/u/Music/Other/B/3.mp3"},
                     FolderMapping{"C:/Users/ann/Downloads", "/home/u/Music"},
                     3},
        ProposalCase{"MacSongsOutsideTheMusicFolder",
                     {"/Users/ann/Desktop/Rips/A/1.m4a", "/Users/ann/Desktop/Rips/B/2.m4a"},
                     {"/srv", "/home/u/Music"},
                     {"/home/u/Music/Rips/A/1.m4a", "/home/u/Music/Rips/B/2.m4a"},
                     FolderMapping{"/Users/ann/Desktop", "/home/u/Music"},
                     2},
        ProposalCase{"MostInOneFolderSomeNowhere",
                     {mac("/Music/A/1.m4a"), mac("/Music/A/2.m4a"), mac("/Music/A/3.m4a"),
                      mac("/Music/B/4.m4a")},
                     {"/srv"},
                     {"/srv/iTunes Media/Music/A/1.m4a", "/srv/iTunes Media/Music/A/2.m4a",
                      "/srv/iTunes Media/Music/A/3.m4a"},
                     FolderMapping{"/Users/ann/Music/iTunes", "/srv"},
                     3},
        ProposalCase{"HalfFoundIsNotMost",
                     {mac("/Music/A/1.m4a"), mac("/Music/A/2.m4a"), mac("/Music/A/3.m4a"),
                      mac("/Music/A/4.m4a")},
                     {"/srv"},
                     {"/srv/iTunes Media/Music/A/1.m4a", "/srv/iTunes Media/Music/A/2.m4a"},
                     std::nullopt},
        ProposalCase{"OnlyTheAlbumFoldersWereCopied",
                     {mac("/Music/A/1.m4a"), mac("/Music/A/2.m4a")},
                     {"/srv"},
                     {"/srv/A/1.m4a", "/srv/A/2.m4a"},
                     FolderMapping{kMac + "/Music", "/srv"},
                     2},
        // A file's name alone is too common to say where a library went.
        ProposalCase{"SameFileNameElsewhereIsNoMatch",
                     {"/Users/ann/x.m4a", "/Users/ann/y.m4a"},
                     {"/srv"},
                     {"/srv/x.m4a", "/srv/y.m4a"},
                     std::nullopt}),
    [](const testing::TestParamInfo<ProposalCase>& info) { return info.param.name; });

// No missing songs give an empty text, one takes the singular, and larger counts get a comma
// between thousands.
TEST(SongFiles, MissingTextCountsSongs) {
    EXPECT_EQ(missingSongsText(0), "");
    EXPECT_EQ(missingSongsText(1), "1 song missing");
    EXPECT_EQ(missingSongsText(2034), "2,034 songs missing");
}

} // namespace
} // namespace quavera
