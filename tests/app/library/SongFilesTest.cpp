// Which folder Find Missing Songs offers as the music folder, over a file system given as a set
// of paths, and the part of a song's path it maps.
#include "app/library/SongFiles.h"

#include "app/library/MusicFolder.h"

#include <gtest/gtest.h>
#include <set>

namespace quavera {
namespace {

struct ProposalCase {
    const char* name;
    std::vector<MissingSong> missing;
    std::vector<std::string> searchFolders;
    std::set<std::string> files;
    std::optional<std::string> folder; // nothing: no proposal
    std::size_t found = 0;
};

const std::string kMac = "/Users/ann/Music/iTunes/iTunes Media";

MissingSong mac(const std::string& rest) {
    return {kMac + rest, rest};
}

class ProposesMusicFolder : public testing::TestWithParam<ProposalCase> {};

TEST_P(ProposesMusicFolder, FromWhereTheSongsAre) {
    const ProposalCase& c = GetParam();
    const auto proposal = proposeMusicFolder(
        c.missing, c.searchFolders, [&](const std::string& path) { return c.files.count(path); });
    ASSERT_EQ(proposal.has_value(), c.folder.has_value());
    if (!proposal)
        return;
    EXPECT_EQ(proposal->folder, *c.folder);
    EXPECT_EQ(proposal->found, c.found);
    EXPECT_EQ(proposal->missing, c.missing.size());
}

INSTANTIATE_TEST_SUITE_P(
    SongFiles, ProposesMusicFolder,
    testing::Values(
        ProposalCase{"MacFolderCopiedIntoHome",
                     {mac("/Music/A/x.m4a"), mac("/Music/A/y.m4a"), mac("/Music/B/z.m4a")},
                     {"/home/u/Music", "/home/u"},
                     {"/home/u/Music/iTunes/iTunes Media/Music/A/x.m4a",
                      "/home/u/Music/iTunes/iTunes Media/Music/A/y.m4a",
                      "/home/u/Music/iTunes/iTunes Media/Music/B/z.m4a"},
                     "/home/u/Music/iTunes/iTunes Media",
                     3},
        ProposalCase{"WindowsLibraryOnAUsbDisk",
                     {{"/C:/Users/ann/Music/iTunes/iTunes Media/Music/A/x.mp3", "/Music/A/x.mp3"},
                      {"/C:/Users/ann/Music/iTunes/iTunes Media/Music/B/y.mp3", "/Music/B/y.mp3"}},
                     {"/home/u", "/media/u/DISK"},
                     {"/media/u/DISK/iTunes Media/Music/A/x.mp3",
                      "/media/u/DISK/iTunes Media/Music/B/y.mp3"},
                     "/media/u/DISK/iTunes Media",
                     2},
        ProposalCase{"MostInOneFolderSomeNowhere",
                     {mac("/Music/A/1.m4a"), mac("/Music/A/2.m4a"), mac("/Music/A/3.m4a"),
                      mac("/Music/B/4.m4a")},
                     {"/srv"},
                     {"/srv/iTunes Media/Music/A/1.m4a", "/srv/iTunes Media/Music/A/2.m4a",
                      "/srv/iTunes Media/Music/A/3.m4a"},
                     "/srv/iTunes Media",
                     3},
        ProposalCase{"HalfFoundIsNotMost",
                     {mac("/Music/A/1.m4a"), mac("/Music/A/2.m4a"), mac("/Music/A/3.m4a"),
                      mac("/Music/A/4.m4a")},
                     {"/srv"},
                     {"/srv/iTunes Media/Music/A/1.m4a", "/srv/iTunes Media/Music/A/2.m4a"},
                     std::nullopt},
        ProposalCase{"OnlyTheAlbumFoldersWereCopied",
                     // /srv/A/1.m4a lacks the "Music" the music folder's part of the path needs.
                     {mac("/Music/A/1.m4a"), mac("/Music/A/2.m4a")},
                     {"/srv"},
                     {"/srv/A/1.m4a", "/srv/A/2.m4a"},
                     std::nullopt},
        ProposalCase{"LibraryNamesNoMusicFolder",
                     {{"/old/A/1.mp3", std::nullopt}, {"/old/A/2.mp3", std::nullopt}},
                     {"/srv"},
                     {"/srv/old/A/1.mp3", "/srv/A/1.mp3"},
                     std::nullopt}),
    [](const testing::TestParamInfo<ProposalCase>& info) { return info.param.name; });

struct RestCase {
    const char* name;
    std::string path;
    std::optional<std::string> musicFolderUrl;
    std::string localFolder;
    std::optional<std::string> rest;
};

class RestInMusicFolder : public testing::TestWithParam<RestCase> {};

TEST_P(RestInMusicFolder, IsThePathAfterTheFolder) {
    const RestCase& c = GetParam();
    EXPECT_EQ(restInMusicFolder(c.path, c.musicFolderUrl, c.localFolder), c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    SongFiles, RestInMusicFolder,
    testing::Values(RestCase{"MacPath", kMac + "/Music/a.m4a",
                             "file:///Users/ann/Music/iTunes/iTunes%20Media/", "", "/Music/a.m4a"},
                    RestCase{"WindowsPath", "/C:/Users/ann/Music/iTunes/iTunes Media/Music/a.mp3",
                             "file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/", "",
                             "/Music/a.mp3"},
                    RestCase{"MappedToTheLocalFolder", "/srv/music/Music/a.mp3",
                             "file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/",
                             "/srv/music", "/Music/a.mp3"},
                    RestCase{"OutsideTheFolder", "/elsewhere/a.mp3",
                             "file:///Users/ann/Music/iTunes/iTunes%20Media/", "", std::nullopt},
                    RestCase{"NoMusicFolder", "/Users/ann/a.mp3", std::nullopt, "", std::nullopt}),
    [](const testing::TestParamInfo<RestCase>& info) { return info.param.name; });

TEST(SongFiles, MissingTextCountsSongs) {
    EXPECT_EQ(missingSongsText(0), "");
    EXPECT_EQ(missingSongsText(1), "1 song missing");
    EXPECT_EQ(missingSongsText(2034), "2,034 songs missing");
}

} // namespace
} // namespace quavera
