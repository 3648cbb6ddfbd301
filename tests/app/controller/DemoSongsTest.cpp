// The demo songs: a library made before is ready at once; else the maker makes one in the last
// folder, the user's own, even when the first can be written; a maker that fails or is missing
// is reported.
#include "app/controller/DemoSongs.h"

#include "tests/app/controller/LibrarySide.h"

#include <QFileInfo>
#include <fstream>

namespace quavera::test {

namespace {

struct Outcome {
    QString ready;
    QString failed;
    int started = 0;
    int ended = 0;
};

struct DemoCase {
    const char* name;
    bool madeBefore;       // a library waits in the second folder
    const char* makerBody; // python3; nullptr for no maker at all
    bool expectReady;
    int expectStarted;
};

void PrintTo(const DemoCase& c, std::ostream* out) {
    *out << c.name;
}

const DemoCase kCases[] = {
    {"MadeBeforeIsReadyAtOnce", true, nullptr, true, 0},
    {"MadeByTheMaker", false,
     "import sys\nopen(sys.argv[1] + '/iTunes Music Library.xml', 'w').write('<plist/>')\n", true,
     1},
    {"AFailingMakerIsReported", false, "import sys\nsys.exit(3)\n", false, 1},
    {"NoMakerIsReported", false, nullptr, false, 0},
};

class DemoSongsTest : public ::testing::TestWithParam<DemoCase> {};

} // namespace

TEST_P(DemoSongsTest, FindsOrMakesTheLibrary) {
    const DemoCase& c = GetParam();
    TemporaryFolder root;
    const QString first = QString::fromStdString(root / "app/demo");
    const QString second = QString::fromStdString(root / "data/demo");
    if (c.madeBefore) {
        std::filesystem::create_directories(second.toStdString());
        std::ofstream(QString(second + u'/' + DemoSongs::libraryFileName()).toStdString())
            << "<plist/>";
    }
    const std::string script = root / "make_demo.py";
    if (c.makerBody)
        std::ofstream(script) << c.makerBody;

    Outcome outcome;
    DemoSongs::Handlers handlers;
    handlers.ready = [&](const QString& file) { outcome.ready = file; };
    handlers.failed = [&](const QString& title, const QString&) { outcome.failed = title; };
    handlers.makingStarted = [&] { ++outcome.started; };
    handlers.makingEnded = [&] { ++outcome.ended; };
    DemoSongs demo({first, second}, {QString::fromStdString(script), QStringLiteral("tta-encode")},
                   std::move(handlers));
    demo.findOrMake();
    runUntil([&] { return !demo.isMaking(); });

    EXPECT_EQ(outcome.started, c.expectStarted);
    EXPECT_EQ(outcome.ended, c.expectStarted);
    if (c.expectReady) {
        EXPECT_EQ(outcome.ready, second + u'/' + DemoSongs::libraryFileName());
        EXPECT_FALSE(QFileInfo::exists(first)) << "nothing is written beside the application";
        EXPECT_TRUE(outcome.failed.isEmpty()) << outcome.failed.toStdString();
    } else {
        EXPECT_TRUE(outcome.ready.isEmpty());
        EXPECT_FALSE(outcome.failed.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DemoSongsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace quavera::test
