// quavera-library smart: every smart playlist of a library file evaluated at a moment, which
// at the moment the file was written gives back the snapshots the file holds.
#include "SmartFixtures.h"
#include "tests/app/cli/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace quavera::smart;
using namespace quavera::smart::test;
using Ids = std::vector<std::int64_t>;
using quavera::test::ToolRun;

// Writes a generated library with three smart playlists to a temporary folder, runs the built tool
// on it through a shell and reads the JSON it prints. The fixture works out the expected tracks
// itself with plain predicates over the generated songs, so the tool's rule evaluation is checked
// against a second calculation. Songs, snapshots and the first test's --at share this one moment;
// a change here must be matched in the dates spelled out in the tests.
constexpr std::int64_t written = 1717243200; // 2024-06-01T12:00:00Z

ToolRun run(const std::string& args) {
    return quavera::test::runLibraryTool(args);
}

struct Listed {
    Ids tracks;
    bool understood = true;
};

// Text that is no JSON object gives an empty map, which the size check in the first test catches.
// Two playlists of one name would collapse into the later one.
std::map<std::string, Listed> playlists(const std::string& text) {
    std::map<std::string, Listed> out;
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    for (const auto& value : doc.object().value(QStringLiteral("playlists")).toArray()) {
        const QJsonObject o = value.toObject();
        Listed listed;
        for (const auto& id : o.value(QStringLiteral("tracks")).toArray()) {
            listed.tracks.push_back(id.toInteger());
        }
        // A playlist without the key counts as understood; an explicit false is needed to say
        // otherwise.
        listed.understood = o.value(QStringLiteral("understood")).toBool(true);
        out[o.value(QStringLiteral("pname")).toString().toStdString()] = listed;
    }
    return out;
}

SmartRules rulesOf(RuleList list) {
    SmartRules rules;
    rules.criteria = std::move(list);
    return rules;
}

class SmartCommand : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place.
        char dir[] = "/tmp/quavera-smart-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        songs_ = generateSongs(50, 21, written);
        // Reads songs_ when called, so one predicate serves several moments. The 21 days are the
        // rule's three weeks: 21 * 86400 = 1814400 seconds, with the boundary second included.
        recent_ = [this](std::int64_t now) {
            return idsWhere(songs_, [now](const GenSong& s) {
                return s.lastPlayed && *s.lastPlayed >= now - 21 * 86400;
            });
        };
        const std::vector<GenPlaylist> lists{
            smartPlaylist("Played in three weeks", 1,
                          rulesOf(listOf({numberRule(field::lastPlayed, action::inTheLast,
                                                     {Operand::now, -3, units::week})})),
                          recent_(written)),
            smartPlaylist("Ελληνικά", 2,
                          rulesOf(listOf({textRule(field::artist, action::contains, u"björk")})),
                          idsWhere(songs_, [](const GenSong& s) { return s.artist == "Björk"; })),
            smartPlaylist("Unknown", 3,
                          rulesOf(listOf({numberRule(0x85, action::bitAnd, {1}, {1})})),
                          {101, 102}),
        };
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the tool opens it.
        std::ofstream(file()) << libraryXml(songs_, lists);
    }
    void TearDown() override {
        // The file goes first, since rmdir removes only an empty folder.
        std::remove(file().c_str());
        rmdir(dir_.c_str());
    }
    std::string file() const { return dir_ + "/library.xml"; }
    std::string dir_;
    std::vector<GenSong> songs_;
    std::function<Ids(std::int64_t)> recent_;
};

TEST_F(SmartCommand, AtTheMomentTheFileWasWrittenGivesItsSnapshots) {
    const ToolRun r = run("smart '" + file() + "' --at 2024-06-01T12:00:00Z");
    ASSERT_EQ(r.exitCode, 0);
    const auto lists = playlists(r.out);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists.at("Played in three weeks").tracks, recent_(written));
    // The rule says "björk" and the artist is "Björk", so a match here needs case to be ignored.
    EXPECT_FALSE(lists.at("Ελληνικά").tracks.empty());
    EXPECT_TRUE(lists.at("Ελληνικά").understood);
    // Kept as the file has it, and said so.
    EXPECT_EQ(lists.at("Unknown").tracks, (Ids{101, 102}));
    EXPECT_FALSE(lists.at("Unknown").understood);
}

TEST_F(SmartCommand, ALaterMomentMovesSongsOut) {
    const ToolRun r = run("smart --at 2024-06-11T12:00:00+00:00 '" + file() + "'");
    ASSERT_EQ(r.exitCode, 0);
    const Ids later = recent_(written + 10 * 86400);
    // Ten days later the cutoff moves from 11 May to 21 May. This makes sure the generated songs
    // include some played in between; without them the next check could pass with the moment
    // ignored.
    EXPECT_LT(later.size(), recent_(written).size());
    EXPECT_EQ(playlists(r.out).at("Played in three weeks").tracks, later);
}

TEST_F(SmartCommand, AMomentThatIsNoDateIsAUsageError) {
    EXPECT_EQ(run("smart '" + file() + "' --at yesterday").exitCode, 2);
    // The option stands last with no value after it, which is refused in the same way as a bad
    // date.
    EXPECT_EQ(run("smart '" + file() + "' --at").exitCode, 2);
}

} // namespace
