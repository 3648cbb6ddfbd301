// Smart playlists in the running application: shown as their rules select now, from the load
// on, and following a rating given while they are shown.
#include "SmartFixtures.h"
#include "app/smart/RulePrinter.h"
#include "app/smart/SmartBlobs.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/SmartRulesDialog.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace quavera::test {
namespace {

using namespace quavera::smart;

// Names of the records the library holds for the selected list. They are sorted so that
// comparisons do not depend on the order of the table.
QStringList shownNames(Controller& c) {
    QStringList names;
    for (const auto& song : c.library().records())
        names << QString::fromStdString(song->properties().name);
    names.sort();
    return names;
}

// Four songs and one smart playlist for five stars. Ratings count 20 per star: Alpha (id 2) has
// 100, the others 40. Source list row 0 is the library and row 1 the smart playlist.
class SmartPlaylists : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        LibraryXml xml;
        // The ids do not follow the alphabet: Delta is 1, Alpha 2, Charlie 3 and Bravo 4. A mix-up
        // of ids and sorted rows therefore shows.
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
    const QString shots = QStringLiteral(QUAVERA_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    controller->sourceList->selectRow(1, false);
    // The file lists Delta, so seeing Alpha proves that the rules were applied at load and the
    // stored snapshot was replaced.
    EXPECT_EQ(shownNames(*controller), QStringList{"Alpha"});
    controller->mainWindow->grab().save(shots + "/smart-playlist-before-a-rating.png");

    controller->sourceList->selectRow(0, false);
    // Library sorted by name: Alpha, Bravo, Charlie, Delta.
    controller->rateRows({2}, 5);
    controller->sourceList->selectRow(1, false);
    // The new selection may arrive through the event loop, so the test waits for the count first
    // and then compares the names.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames(*controller).size() == 2; }));
    EXPECT_EQ(shownNames(*controller), (QStringList{"Alpha", "Charlie"}));
    controller->mainWindow->grab().save(shots + "/smart-playlist-after-a-rating.png");

    // Shown while it changes: the table follows.
    controller->rateRows({0}, 3); // Alpha
    // Row 0 now counts within the smart playlist, where Alpha comes first. Three stars are 60, no
    // longer 100, so Alpha drops out of the list being looked at.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames(*controller).size() == 1; }));
    EXPECT_EQ(shownNames(*controller), QStringList{"Charlie"});
    EXPECT_EQ(controller->mainList->numberOfRows(), 1);
}

// Returns the editor that is visible now. Without one it records a failure and returns null, so
// callers assert on the result before using it.
SmartRulesDialog* openEditor(Controller& c) {
    // One closed before may wait to be deleted.
    for (auto* dialog : c.mainWindow->findChildren<SmartRulesDialog*>())
        if (dialog->isVisible())
            return dialog;
    ADD_FAILURE() << "no rules editor open";
    return nullptr;
}

// Names give the kind of control and the place of its rule: "field:1" belongs to the first rule,
// "value:2.1" to the first rule inside the group that stands second.
template <typename W> W* control(QWidget* dialog, const char* name) {
    auto* found = dialog->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Picks an entry by the data behind it, so neither its position nor its label matters. If the data
// is not there, findData gives -1 and the box ends up with nothing selected.
void choose(QWidget* dialog, const char* name, const QVariant& data) {
    auto* box = control<QComboBox>(dialog, name);
    box->setCurrentIndex(box->findData(data));
}

// The position in playLists() is also used as the source list row. The first match wins, and -1
// means there is none, so callers check before converting it to an index.
int rowNamed(Controller& c, const std::string& name) {
    const auto& lists = c.library().playLists();
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (lists[i].properties().pname == name)
            return static_cast<int>(i);
    return -1;
}

TEST_F(SmartPlaylists, MadeInTheEditorWithANestedGroupShowAtOnceAndComeBackAfterARestart) {
    controller->menu.newSmartPlaylist->trigger();
    SmartRulesDialog* dialog = openEditor(*controller);
    ASSERT_TRUE(dialog);
    // Rating is less than 3 stars, and any of: Name contains "ar", Name contains "av".
    QTest::keyClicks(control<QLineEdit>(dialog, "name"), QStringLiteral("Few Stars"));
    choose(dialog, "field:1", field::rating);
    control<QComboBox>(dialog, "operator:1")->setCurrentIndex(3); // is less than
    // The index is the number of stars here: entry 3 means a rating of 60.
    control<QComboBox>(dialog, "value:1")->setCurrentIndex(3);
    // The group lands after rule 1, as item 2, and already has a first rule, 2.1, to fill in. The
    // add button on 2.1 then makes 2.2.
    control<QPushButton>(dialog, "addGroup:1")->click();
    control<QComboBox>(dialog, "conjunction:2")->setCurrentIndex(1); // any
    choose(dialog, "field:2.1", field::name);
    QTest::keyClicks(control<QLineEdit>(dialog, "value:2.1"), QStringLiteral("ar"));
    control<QPushButton>(dialog, "add:2.1")->click();
    choose(dialog, "field:2.2", field::name);
    QTest::keyClicks(control<QLineEdit>(dialog, "value:2.2"), QStringLiteral("av"));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();

    const int row = rowNamed(*controller, "Few Stars");
    ASSERT_GE(row, 0);
    EXPECT_EQ(controller->sourceList->selectedRow(), row);
    // Below 60 leaves Delta, Charlie and Bravo, each at 40. "ar" picks Charlie, "av" picks Bravo,
    // and Delta has neither.
    EXPECT_EQ(shownNames(*controller), (QStringList{"Bravo", "Charlie"}));

    // The same rules built by hand, to compare with what the editor stored, including the nesting
    // and the group's own conjunction.
    const RuleList made =
        smart::test::listOf({smart::test::numberRule(field::rating, action::lessThan, {60}, {60}),
                             smart::test::groupRule(smart::test::listOf(
                                 {smart::test::textRule(field::name, action::contains, u"ar"),
                                  smart::test::textRule(field::name, action::contains, u"av")},
                                 Conjunction::Any))});
    restart();
    // The row is looked up again by name instead of reusing the old one, as nothing here fixes the
    // order of the lists across a restart.
    const int again = rowNamed(*controller, "Few Stars");
    ASSERT_GE(again, 0);
    const PlayListProperties& p =
        controller->library().playLists()[static_cast<std::size_t>(again)].properties();
    // All three are optional and are checked before the criteria are dereferenced below.
    ASSERT_TRUE(p.smart && p.smartCriteria && p.smartInfo);
    const auto read = readSmartCriteria(*p.smartCriteria);
    ASSERT_TRUE(read);
    // On a mismatch both rule lists are printed as text, since the raw blobs would say little.
    EXPECT_EQ(*read, made) << printRules({{}, *read}) << "\n" << printRules({{}, made});
    // Shown at the start as it was at the end, selected.
    EXPECT_EQ(shownNames(*controller), (QStringList{"Bravo", "Charlie"}));
}

TEST_F(SmartPlaylists, EditedRulesReplaceTheOldOnesAndACancelKeepsThem) {
    controller->openSmartEditor(1);
    SmartRulesDialog* dialog = openEditor(*controller);
    ASSERT_TRUE(dialog);
    // The rule becomes "rating is 40", which takes in every song except Alpha, the only one at
    // 100.
    control<QComboBox>(dialog, "value:1")->setCurrentIndex(2); // two stars
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(shownNames(*controller), (QStringList{"Bravo", "Charlie", "Delta"}));

    controller->openSmartEditor(1);
    dialog = openEditor(*controller);
    ASSERT_TRUE(dialog);
    // Makes a real change to the rule before cancelling, so a cancel that stored it would alter
    // the songs shown.
    control<QComboBox>(dialog, "field:1")->setCurrentIndex(0);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    // The restart checks the stored state too: a cancelled edit could look right on screen and
    // still have been saved.
    restart();
    controller->sourceList->selectRow(1, false);
    EXPECT_EQ(shownNames(*controller), (QStringList{"Bravo", "Charlie", "Delta"}));
}

// File › Export Library… writes a smart playlist made here with blobs that read back to its
// rules, and with the songs it holds now as the snapshot.
TEST_F(SmartPlaylists, MadeInTheEditorAreExportedWithTheirRulesAndCurrentSongs) {
    controller->menu.newSmartPlaylist->trigger();
    SmartRulesDialog* dialog = openEditor(*controller);
    ASSERT_TRUE(dialog);
    QTest::keyClicks(control<QLineEdit>(dialog, "name"), QStringLiteral("Few Stars"));
    choose(dialog, "field:1", field::rating);
    control<QComboBox>(dialog, "operator:1")->setCurrentIndex(3); // is less than
    control<QComboBox>(dialog, "value:1")->setCurrentIndex(3);    // 3 stars
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    const int row = rowNamed(*controller, "Few Stars");
    ASSERT_GE(row, 0);
    // Reads the ids from the playlist itself and not from the records shown, because the library
    // is the selected list while this is polled. Each call looks the list up afresh, so it sees
    // later changes.
    const auto heldNow = [&] {
        std::vector<std::int64_t> ids;
        for (const TrackItem& item :
             controller->library().playLists()[static_cast<std::size_t>(row)].properties().entries)
            ids.push_back(item.intValue());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // Delta, Charlie and Bravo at 40 are below 60; Alpha, id 2, is not.
    EXPECT_EQ(heldNow(), (std::vector<std::int64_t>{1, 3, 4}));
    // Delta (1) given five stars leaves it before the export.
    controller->sourceList->selectRow(0, false);
    controller->rateRows({3}, 5); // by name: Alpha, Bravo, Charlie, Delta
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldNow().size() == 2; }));

    const QString out = dir.filePath(QStringLiteral("Exported.xml"));
    // Queued before the menu action, which asks for the file name while it runs.
    dialogs.saveAnswers.push_back(out);
    controller->menu.exportLibrary->trigger();

    // A separate Library that loads only the exported file, so nothing can come from the running
    // controller.
    Library exported;
    ASSERT_EQ(exported.loadLibrary(out.toStdString()), LoadStatus::Loaded);
    const auto& lists = exported.playLists();
    const auto found = std::find_if(lists.begin(), lists.end(), [](const PlayList& l) {
        return l.properties().pname == "Few Stars";
    });
    ASSERT_NE(found, lists.end());
    const PlayListProperties& written = found->properties();
    ASSERT_TRUE(written.smart && written.smartInfo && written.smartCriteria);
    const auto read = readSmartRules(*written.smartInfo, *written.smartCriteria);
    ASSERT_TRUE(read);
    const RuleList made =
        smart::test::listOf({smart::test::numberRule(field::rating, action::lessThan, {60}, {60})});
    EXPECT_EQ(read->criteria, made) << printRules(*read);
    const PlayListProperties& here =
        controller->library().playLists()[static_cast<std::size_t>(row)].properties();
    // The info blob is compared by its decoded content with the one the application holds, not
    // byte for byte.
    EXPECT_EQ(read->info, readSmartInfo(*here.smartInfo));
    std::vector<std::int64_t> snapshot;
    for (const TrackItem& item : written.entries)
        snapshot.push_back(item.intValue());
    std::sort(snapshot.begin(), snapshot.end());
    // Delta, id 1, is missing: the export took the songs as they stood after the rating, not those
    // from when the list was made.
    EXPECT_EQ(snapshot, (std::vector<std::int64_t>{3, 4}));
}

// Rules Quavera cannot follow leave the playlist as the file holds it, marked in the source
// list: italic, and a tooltip and an accessible description that say why.
class SmartPlaylistMarks : public ControllerFixture {};

// Puts one understood rule beside two that fail for different reasons, one by its field and one by
// its action on a known field.
TEST_F(SmartPlaylistMarks, RefusedRulesAreMarkedAndUnderstoodOnesAreNot) {
    using smart::test::numberRule;
    struct Case {
        const char* name;
        Rule rule;
        bool refused;
    };
    const Case cases[] = {
        {"Understood", numberRule(field::rating, action::is, {100}), false},
        {"Unknown Field", numberRule(0x99, action::is, {1}), true},
        {"Unknown Action", numberRule(field::rating, 0x800, {1}), true},
    };
    LibraryXml xml;
    // Alpha at 40 does not match "rating is 100" and Bravo does. Every playlist below is written
    // with Alpha as its snapshot, so the song it ends up with tells whether its rules were
    // applied.
    xml.addTrack(track(1, "Alpha") + kv("Rating", integer(40)));
    xml.addTrack(track(2, "Bravo") + kv("Rating", integer(100)));
    xml.addPlaylist(masterPlaylist("Library", {1, 2}));
    std::uint64_t id = 0xA0;
    for (const Case& c : cases) {
        SmartRules rules;
        rules.criteria = smart::test::listOf({c.rule});
        char pid[17];
        // Sixteen hexadecimal digits and the terminating zero fill the 17 characters: 0xA0 becomes
        // 00000000000000A0. Counting up gives each playlist its own id.
        std::snprintf(pid, sizeof pid, "%016llX", static_cast<unsigned long long>(id++));
        xml.addPlaylist(kv("Name", str(c.name)) + kv("Playlist Persistent ID", str(pid)) +
                        smart::test::smartKeys(rules) + kv("Playlist Items", items({1})));
    }
    launchWithLibrary(xml.str());
    Controller& c = *controller;
    for (const Case& one : cases) {
        // Names the case in any failure message, since the same checks run for all of them.
        SCOPED_TRACE(one.name);
        const int row = rowNamed(c, one.name);
        ASSERT_GE(row, 0);
        const QModelIndex cell = c.sourceList->model()->index(row, 0);
        const QString why = cell.data(Qt::ToolTipRole).toString();
        EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().italic(), one.refused);
        // An understood list must have no tooltip at all, and the description is compared with the
        // same text, so it has to be empty there too.
        EXPECT_EQ(!why.isEmpty(), one.refused);
        EXPECT_EQ(cell.data(Qt::AccessibleDescriptionRole).toString(), why);
        // Refused: the snapshot stays; understood: the rules' song.
        const auto& entries =
            c.library().playLists()[static_cast<std::size_t>(row)].properties().entries;
        // Must hold before front() is called, which is undefined on an empty list.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries.front().intValue(), one.refused ? 1 : 2);
    }
    const QString shots = QStringLiteral(QUAVERA_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    c.mainWindow->grab().save(shots + "/smart-playlists-not-understood.png");
}

} // namespace
} // namespace quavera::test
