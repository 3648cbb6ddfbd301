// quavera's command line: options, and files named by path or by file: URI.
#include "app/controller/CommandLine.h"

#include <QDir>
#include <gtest/gtest.h>

namespace quavera::test {

namespace {

using Action = CommandLine::Action;

// files matters only for Run; for Refuse the test asks for a problem text instead.
struct Case {
    const char* name;
    QStringList arguments;
    Action action;
    QStringList files; // relative ones are taken from the working directory
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineTest : public testing::TestWithParam<Case> {};

// Absolute paths pass through, relative ones are joined to the working directory and tidied: from
// /home/x, "../up/./b.ogg" becomes /home/up/b.ogg.
QString fromHere(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace

TEST_P(CommandLineTest, Parses) {
    const Case& c = GetParam();
    const CommandLine line = parseCommandLine(c.arguments);
    // Prints the parser's own reason when a line is refused unexpectedly.
    EXPECT_EQ(line.action, c.action) << line.problem.toStdString();
    QStringList expected;
    for (const QString& file : c.files)
        expected << fromHere(file);
    if (c.action == Action::Run) {
        EXPECT_EQ(line.files, expected);
    }
    if (c.action == Action::Refuse) {
        EXPECT_FALSE(line.problem.isEmpty());
    }
}

// --version wins even after a file. After "--" a leading dash belongs to the file name. In URIs
// %20 becomes a space and the two bytes %C3%A9 one é. A file: URI with no host or with localhost
// is a local path, while another host or another scheme is refused, not skipped.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    testing::Values(
        Case{"Nothing", {}, Action::Run, {}},
        Case{"Help", {QStringLiteral("--help")}, Action::ShowHelp, {}},
        Case{"ShortHelp", {QStringLiteral("-h")}, Action::ShowHelp, {}},
        Case{"Version",
             {QStringLiteral("/a.mp3"), QStringLiteral("--version")},
             Action::ShowVersion,
             {}},
        Case{"Paths",
             {QStringLiteral("/music/a.mp3"), QStringLiteral("song.flac"),
              QStringLiteral("../up/./b.ogg")},
             Action::Run,
             {QStringLiteral("/music/a.mp3"), QStringLiteral("song.flac"),
              QStringLiteral("../up/b.ogg")}},
        Case{"FileUris",
             {QStringLiteral("file:///music/a%20b%C3%A9.mp3"),
              QStringLiteral("file://localhost/music/c.wav")},
             Action::Run,
             {QStringLiteral("/music/a bé.mp3"), QStringLiteral("/music/c.wav")}},
        Case{"DashedFileAfterEndOfOptions",
             {QStringLiteral("--"), QStringLiteral("-odd.mp3")},
             Action::Run,
             {QStringLiteral("-odd.mp3")}},
        Case{"UnknownOption", {QStringLiteral("--shuffle")}, Action::Refuse, {}},
        Case{"RemoteUri", {QStringLiteral("https://example.com/a.mp3")}, Action::Refuse, {}},
        Case{"FileUriOfAnotherHost",
             {QStringLiteral("file://server/music/a.mp3")},
             Action::Refuse,
             {}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CommandLineText, VersionNamesTheBuiltVersion) {
    // The literals are joined by the compiler, so QUAVERA_VERSION has to be defined as a quoted
    // string.
    EXPECT_EQ(versionText(), QStringLiteral("Quavera " QUAVERA_VERSION "\n"));
    EXPECT_TRUE(helpText().contains(QStringLiteral("--version")));
}

} // namespace quavera::test
