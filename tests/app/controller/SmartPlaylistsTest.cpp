// Smart playlists in the running application: shown as their rules select now, from the load
// on, and following a rating given while they are shown.
#include "SmartFixtures.h"
#include "app/ui/MyTableView.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QTest>

namespace quavera::test {
namespace {

using namespace quavera::smart;

QStringList shownNames(Controller& c) {
    QStringList names;
    for (const auto& song : c.library().records())
        names << QString::fromStdString(song->properties().name);
    names.sort();
    return names;
}

class SmartPlaylists : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        LibraryXml xml;
        const char* const names[] = {"Delta", "Alpha", "Charlie", "Bravo"};
        for (int id = 1; id <= 4; ++id)
            xml.addTrack(track(id, names[id - 1]) + kv("Rating", integer(id == 2 ? 100 : 40)));
        xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4}));
        SmartRules five;
        five.criteria =
            smart::test::listOf({smart::test::numberRule(field::rating, action::is, {100})});
        // The snapshot the file holds is out of date: Delta lost its five stars since.
        xml.addPlaylist(kv("Name", str("Five Stars")) +
                        kv("Playlist Persistent ID", str("00000000000000F5")) +
                        smart::test::smartKeys(five) + kv("Playlist Items", items({1})));
        launchWithLibrary(xml.str());
    }
};

TEST_F(SmartPlaylists, ShowWhatTheirRulesSelectAndFollowARating) {
    controller->sourceList->selectRow(1, false);
    EXPECT_EQ(shownNames(*controller), QStringList{"Alpha"});

    controller->sourceList->selectRow(0, false);
    // Library sorted by name: Alpha, Bravo, Charlie, Delta.
    controller->rateRows({2}, 5);
    controller->sourceList->selectRow(1, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames(*controller).size() == 2; }));
    EXPECT_EQ(shownNames(*controller), (QStringList{"Alpha", "Charlie"}));

    // Shown while it changes: the table follows.
    controller->rateRows({0}, 3); // Alpha
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames(*controller).size() == 1; }));
    EXPECT_EQ(shownNames(*controller), QStringList{"Charlie"});
    EXPECT_EQ(controller->mainList->numberOfRows(), 1);
}

} // namespace
} // namespace quavera::test
