// quavera-library as a program: its JSON and its exit codes.
#include "tests/app/cli/ToolRun.h"
#include "tests/support/LibraryXml.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace quavera::test;

ToolRun run(const std::string& args) {
    return quavera::test::runLibraryTool(args);
}

// A failed parse is reported but does not stop the test; the caller then goes on with an empty
// object.
QJsonObject json(const std::string& text) {
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    EXPECT_TRUE(doc.isObject()) << text;
    return doc.object();
}

// Keeps the order of the songs in the output, which is what the sorting tests compare.
QStringList names(const QJsonObject& o) {
    QStringList out;
    for (const auto& song : o.value(QStringLiteral("songs")).toArray()) {
        out << song.toObject().value(QStringLiteral("name")).toString();
    }
    return out;
}

class LibraryTool : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal. The unique name keeps tests running at the same time apart.
        char dir[] = "/tmp/quavera-cli-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        // The tracks are written as 3, 1, 2 so that file order differs from both id and name
        // order. The first has quotes in its name, an escaped space in its location and a
        // fractional size; "Mix" begins with an entry that has no track id.
        const std::string xml =
            LibraryXml()
                .addTrack(track(3, "b \"quoted\"", "Zed", "file://localhost/Music/b%20song.mp3") +
                          kv("Rating", integer(100)) + kv("Size", "<real>2.5</real>"))
                .addTrack(track(1, "Alpha", "abba"))
                .addTrack(track(2, "alpha", "Abba") + kv("Total Time", integer(61000)))
                .addPlaylist(masterPlaylist("Library", {1, 2, 3}))
                .addPlaylist(kv("Name", str("Mix")) +
                             kv("Playlist Items", "<array><dict/>" + std::string("<dict>") +
                                                      kv("Track ID", integer(3)) +
                                                      "</dict></array>"))
                .str();
        std::ofstream(file()) << xml;
    }
    void TearDown() override {
        // The file goes first because rmdir removes just empty directories.
        std::remove(file().c_str());
        rmdir(dir_.c_str());
    }
    std::string file() const { return dir_ + "/library.xml"; }
    std::string quoted() const { return "'" + file() + "'"; }
    std::string dir_;
};

TEST_F(LibraryTool, DumpGivesSongsAndPlaylists) {
    const ToolRun r = run("dump " + quoted());
    ASSERT_EQ(r.exitCode, 0);
    const QJsonObject o = json(r.out);
    const QJsonObject first = o.value("songs").toArray().at(0).toObject();
    EXPECT_EQ(first.value("name").toString(), "b \"quoted\"");
    // The file URL becomes a plain path: the scheme and host are dropped and %20 turns into a
    // space.
    EXPECT_EQ(first.value("fpath").toString(), "/Music/b song.mp3");
    EXPECT_EQ(first.value("rating").toInt(), 100);
    EXPECT_EQ(first.value("size").toDouble(), 2.5);
    EXPECT_EQ(first.value("Track ID").toInt(), 3);
    // Pins the number of keys, so a value newly printed for this song would be noticed.
    EXPECT_EQ(first.keys().size(), 8);
    const QJsonArray lists = o.value("playlists").toArray();
    ASSERT_EQ(lists.size(), 2);
    // The library's own playlist, hidden as iTunes writes it, is listed first.
    EXPECT_EQ(lists.at(0).toObject().value("pname").toString(), "Library");
    EXPECT_EQ(lists.at(0).toObject().value("img").toString(), "library");
    EXPECT_EQ(lists.at(1).toObject().value("img").toString(), "playlist");
    // The entry without a track id is kept as 0, so the entries after it hold their positions.
    EXPECT_EQ(lists.at(1).toObject().value("entries").toArray(), (QJsonArray{0, 3}));
}

TEST_F(LibraryTool, ShowSortsThePlaylistByName) {
    const ToolRun r = run("show " + quoted() + " 0");
    ASSERT_EQ(r.exitCode, 0);
    // The file has b first. "Alpha" and "alpha" compare equal apart from case and stay in file
    // order.
    EXPECT_EQ(names(json(r.out)), (QStringList{"Alpha", "alpha", "b \"quoted\""}));
}

TEST_F(LibraryTool, ShowPastTheLastSourceRowIsAUsageError) {
    // The library has source rows 0 and 1, so 2 is the first one out of range.
    for (const char* row : {"2", "9", "-1"}) {
        // The order of the redirections matters: standard error is joined to the pipe first, and
        // then standard output alone is thrown away. The other way round, both would be lost.
        const std::string command = std::string(QUAVERA_LIBRARY_TOOL) + " show " + quoted() + " " +
                                    row + " 2>&1 >/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        char said[256] = {};
        const std::size_t n = std::fread(said, 1, sizeof said - 1, pipe);
        const int status = pclose(pipe);
        // pclose returns a wait status, from which the exit code has to be extracted.
        EXPECT_EQ(WEXITSTATUS(status), 2) << row;
        EXPECT_EQ(std::string(said, n),
                  "quavera-library: no source row " + std::string(row) + "\n");
    }
}

TEST_F(LibraryTool, SearchAndSort) {
    // ABBA matches the artists "abba" and "Abba", so the search looks at artists and ignores case.
    EXPECT_EQ(names(json(run("search " + quoted() + " ABBA").out)),
              (QStringList{"Alpha", "alpha"}));
    EXPECT_EQ(names(json(run("sort " + quoted() + " artist asc").out)),
              (QStringList{"Alpha", "alpha", "b \"quoted\""}));
    EXPECT_EQ(names(json(run("sort " + quoted() + " rating desc").out)),
              (QStringList{"Alpha", "alpha", "b \"quoted\""}));
}

TEST_F(LibraryTool, SortsAsPeopleRead) {
    const auto timed = [](int id, const char* name, int ms) {
        return track(id, name, "Artist") + kv("Total Time", integer(ms));
    };
    // Opening the stream truncates the file, so these tracks replace the ones from SetUp.
    std::ofstream(file()) << LibraryXml()
                                 .addTrack(timed(1, "apple", 100000))
                                 .addTrack(timed(2, "10 Songs", 9000))
                                 .addTrack(timed(3, "Apple", 5000))
                                 .addTrack(timed(4, "2 Songs", 61000))
                                 .str();
    // Digits compare by value, putting 2 before 10, and numbers come before letters. "apple" and
    // "Apple" tie and stay in file order, also in the descending sort below, where the pair is not
    // reversed.
    EXPECT_EQ(names(json(run("sort " + quoted() + " name asc").out)),
              (QStringList{"2 Songs", "10 Songs", "apple", "Apple"}));
    EXPECT_EQ(names(json(run("sort " + quoted() + " name desc").out)),
              (QStringList{"apple", "Apple", "10 Songs", "2 Songs"}));
    // Times are compared as numbers: 5000, 9000, 61000, 100000. Compared as text, 100000 would
    // come first.
    EXPECT_EQ(names(json(run("sort " + quoted() + " time asc").out)),
              (QStringList{"Apple", "10 Songs", "2 Songs", "apple"}));
}

// A library file that does not exist is treated as an empty library and not as an error, so the
// status stays 0.
TEST_F(LibraryTool, UnreadableFileGivesEmptyListsAndSuccess) {
    const ToolRun r = run("dump " + dir_ + "/missing.xml");
    EXPECT_EQ(r.exitCode, 0);
    const QJsonObject o = json(r.out);
    EXPECT_TRUE(o.value("songs").toArray().isEmpty());
    EXPECT_TRUE(o.value("playlists").toArray().isEmpty());
}

TEST_F(LibraryTool, MusicFolderOptionMapsAWindowsMadeLibrary) {
    std::ofstream(file()) << LibraryXml()
                                 .addRoot(kv("Music Folder", str("file://localhost/C:/Music/")))
                                 .addTrack(track(1, "Song", "Artist",
                                                 "file://localhost/C:/Music/A%20B/c.mp3"))
                                 .str();
    // The option is accepted both after and before the command, and its value may contain a space.
    for (const std::string& args : {"dump --music-folder '/srv/my music' " + quoted(),
                                    "--music-folder '/srv/my music' dump " + quoted()}) {
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << args;
        const QJsonObject song = json(r.out).value("songs").toArray().at(0).toObject();
        // The file's own music folder is cut from the location and the given folder put in its
        // place; the rest, A%20B/c.mp3, is decoded and appended.
        EXPECT_EQ(song.value("fpath").toString(), "/srv/my music/A B/c.mp3") << args;
    }
    // Without the option the drive letter stays in the path, behind the leading slash of the URL.
    const QJsonObject unmapped = json(run("dump " + quoted()).out);
    EXPECT_EQ(unmapped.value("songs").toArray().at(0).toObject().value("fpath").toString(),
              "/C:/Music/A B/c.mp3");
}

struct UsageCase {
    const char* name;
    const char* args;
};

class LibraryToolUsage : public testing::TestWithParam<UsageCase> {};

// "f" stands for a library file that these tests do not create. A missing file alone gives status
// 0, as shown above, so a 2 here comes from the arguments.
TEST_P(LibraryToolUsage, ExitsWithTwo) {
    EXPECT_EQ(run(GetParam().args).exitCode, 2);
}

// The music folder option is tried with its value missing at the end of the line, with an empty
// value and given twice; all three are refused instead of being ignored or letting the last one
// win. Case names become part of the test names, so they use letters alone.
INSTANTIATE_TEST_SUITE_P(
    Cli, LibraryToolUsage,
    testing::Values(UsageCase{"NoArguments", ""}, UsageCase{"UnknownCommand", "list f"},
                    UsageCase{"DumpExtraArgument", "dump f x"},
                    UsageCase{"ShowWithoutRow", "show f"},
                    UsageCase{"RowNotANumber", "show f first"},
                    UsageCase{"SortWithoutDirection", "sort f name"},
                    UsageCase{"SortBadDirection", "sort f name up"},
                    UsageCase{"MusicFolderWithoutValue", "dump f --music-folder"},
                    UsageCase{"MusicFolderEmpty", "dump --music-folder '' f"},
                    UsageCase{"MusicFolderTwice", "dump --music-folder a --music-folder b f"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
