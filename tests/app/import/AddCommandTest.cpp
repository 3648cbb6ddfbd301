// quavera-library add: what it prints and its exit status.
#include "tests/app/import/SongFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace quavera::test;

// One run's outcome. When standard output holds no JSON object, json is empty, so every lookup
// gives an empty array and the size checks fail.
struct ToolRun {
    int exitCode;
    QJsonObject json;
};

ToolRun addPaths(const QStringList& paths) {
    QProcess tool;
    tool.start(QUAVERA_LIBRARY_TOOL, QStringList{"add"} + paths);
    // Blocks for up to a minute, because start() returns before the tool has done its work; the
    // output and the exit code are read after this.
    tool.waitForFinished(60000);
    const auto doc = QJsonDocument::fromJson(tool.readAllStandardOutput());
    return {tool.exitCode(), doc.object()};
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

TEST(AddCommand, PrintsWhatItAddedSkippedAndCouldNotRead) {
    TemporaryFolder music;
    const std::string flac = copySong(SongKind::Flac, music.path());
    const std::string tta = copySong(SongKind::TtaApe, music.path(), false, "Disc 2/ape.tta");
    std::ofstream(music / "broken.mp3") << "no frames here";
    std::ofstream(music / "notes.txt") << "liner notes";

    // notes.txt is passed twice over, inside the folder and by its own path, yet must be listed
    // once under "skipped".
    const ToolRun run = addPaths({q(music.path().string()), q(music / "notes.txt")});
    EXPECT_EQ(run.exitCode, 1); // something could not be read
    const QJsonArray added = run.json["added"].toArray();
    ASSERT_EQ(added.size(), 2);
    QStringList titles;
    for (const auto& song : added)
        titles << song.toObject()["title"].toString();
    // Sorted so the check does not rest on the order in which the tool lists songs. The artist
    // check below takes whichever song comes first, so both must carry kArtist.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Flac", "TtaApe"}));
    EXPECT_EQ(added[0].toObject()["artist"].toString(), QString::fromUtf8(kArtist));
    const QJsonArray skipped = run.json["skipped"].toArray();
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].toObject()["path"].toString(), q(music / "notes.txt"));
    const QJsonArray unreadable = run.json["unreadable"].toArray();
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable[0].toObject()["path"].toString(), q(music / "broken.mp3"));
    EXPECT_FALSE(unreadable[0].toObject()["reason"].toString().isEmpty());
}

// Counterpart of the test above: with nothing unreadable the status is 0.
TEST(AddCommand, SucceedsWhenEverythingIsRead) {
    TemporaryFolder music;
    copySong(SongKind::Opus, music.path());
    const ToolRun run = addPaths({q(music.path().string())});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.json["added"].toArray().size(), 1);
}

} // namespace
