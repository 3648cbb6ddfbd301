// quavera-library add: what it prints and its exit status.
#include "tests/app/import/FormatFixtures.h"
#include "tests/app/import/SongFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace quavera::test;

// json is an empty object when the tool's standard output is not a JSON object, so a failed run
// shows up in the expectations that follow.
struct ToolRun {
    int exitCode;
    QJsonObject json;
};

// The tool's home, store and preferences are home's, never the user's.
ToolRun runTool(const TemporaryFolder& home, const QStringList& arguments) {
    QProcess tool;
    // Starts from the caller's environment and replaces just the variables that decide where the
    // tool keeps its data; it has to be set before start() to take effect.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.path().string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home / "data"));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home / "config"));
    tool.setProcessEnvironment(env);
    tool.start(QUAVERA_LIBRARY_TOOL, arguments);
    tool.waitForFinished(60000);
    // QProcess keeps standard error in a separate channel, so messages printed there cannot spoil
    // the JSON.
    const auto doc = QJsonDocument::fromJson(tool.readAllStandardOutput());
    return {tool.exitCode(), doc.object()};
}

// Each call gets a new home and so starts with an empty library. Tests that need a second run to
// see the first one's songs call runTool with a shared home.
ToolRun addPaths(const QStringList& paths) {
    TemporaryFolder home;
    return runTool(home, QStringList{"add"} + paths);
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

TEST(AddCommand, PrintsWhatItAddedSkippedAndCouldNotRead) {
    TemporaryFolder music;
    const std::string flac = copySong(SongKind::Flac, music.path());
    // The name puts this song in a subfolder, so finding it shows that a folder argument is
    // searched with the folders inside it.
    const std::string tta = copySong(SongKind::TtaApe, music.path(), false, "Disc 2/ape.tta");
    // The two text files must end up in different lists: broken.mp3 is named like a song but holds
    // no audio and is unreadable, while notes.txt is no song at all and is skipped.
    std::ofstream(music / "broken.mp3") << "no frames here";
    std::ofstream(music / "notes.txt") << "liner notes";

    // notes.txt is reached twice, through its folder and by its own path, yet must be listed as
    // skipped once.
    const ToolRun run = addPaths({q(music.path().string()), q(music / "notes.txt")});
    EXPECT_EQ(run.exitCode, 1); // something could not be read
    const QJsonArray added = run.json["added"].toArray();
    ASSERT_EQ(added.size(), 2);
    QStringList titles;
    for (const auto& song : added)
        titles << song.toObject()["title"].toString();
    // Sorted so that the test does not depend on the order in which the folder is read.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Flac", "TtaApe"}));
    // Whichever song comes first will do, as both are expected to carry the same artist.
    EXPECT_EQ(added[0].toObject()["artist"].toString(), QString::fromUtf8(kArtist));
    const QJsonArray skipped = run.json["skipped"].toArray();
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].toObject()["path"].toString(), q(music / "notes.txt"));
    const QJsonArray unreadable = run.json["unreadable"].toArray();
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable[0].toObject()["path"].toString(), q(music / "broken.mp3"));
    EXPECT_FALSE(unreadable[0].toObject()["reason"].toString().isEmpty());
}

// With no unreadable file in the folder the status is 0, in contrast to the 1 above.
TEST(AddCommand, SucceedsWhenEverythingIsRead) {
    TemporaryFolder music;
    copySong(SongKind::Opus, music.path());
    const ToolRun run = addPaths({q(music.path().string())});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.json["added"].toArray().size(), 1);
}

// The tool adds what the application adds: every format, judged by content, with its Kind.
TEST(AddCommand, AddsEveryFormatTheApplicationAdds) {
    const ToolRun run = addPaths({q(formatFixtureFolder().string())});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonArray added = run.json["added"].toArray();
    // The equal count, together with the lookup of each path below, rules out both missing and
    // surplus songs.
    EXPECT_EQ(added.size(), static_cast<qsizetype>(allFormatCases().size()));
    for (const FormatCase& format : allFormatCases()) {
        const QString path = q((formatFixtureFolder() / format.fileName).string());
        const auto song = std::find_if(added.begin(), added.end(), [&](const QJsonValue& v) {
            return v.toObject()["path"].toString() == path;
        });
        // Has to stop the test on failure, since the next statement dereferences the iterator.
        ASSERT_NE(song, added.end()) << format.name;
        EXPECT_EQ(song->toObject()["kind"].toString(), QString::fromUtf8(format.kindText))
            << format.name;
    }
}

TEST(AddCommand, KeepsTheSongsInTheUsersLibraryWhichDumpShows) {
    // One home serves all three runs, so the later ones see what the first one stored.
    TemporaryFolder home;
    TemporaryFolder music;
    copySong(SongKind::Flac, music.path());
    copySong(SongKind::Mp3, music.path());

    const ToolRun first = runTool(home, {"add", q(music.path().string())});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.json["added"].toArray().size(), 2);
    const ToolRun again = runTool(home, {"add", q(music.path().string())});
    // Both songs are already in the library, so the second run reports them as skipped and adds no
    // duplicates.
    EXPECT_EQ(again.json["added"].toArray().size(), 0);
    EXPECT_EQ(again.json["skipped"].toArray().size(), 2);

    // No iTunes file at the default path: the library is Quavera's own.
    const ToolRun dump = runTool(home, {"dump"});
    EXPECT_EQ(dump.exitCode, 0);
    QStringList names;
    for (const auto& song : dump.json["songs"].toArray())
        names << song.toObject()["name"].toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Flac", "Mp3"}));
    const QJsonArray playlists = dump.json["playlists"].toArray();
    // The library's own playlist is the single one, and it holds both added songs.
    ASSERT_EQ(playlists.size(), 1);
    EXPECT_EQ(playlists[0].toObject()["pname"].toString(), "Library");
    EXPECT_EQ(playlists[0].toObject()["entries"].toArray().size(), 2);
}

} // namespace
