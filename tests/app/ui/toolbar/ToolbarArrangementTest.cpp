/*
 * Tests the ordered list of toolbar identifiers without any window: which edits it accepts, how a
 * whole list is filtered, and how it is stored and read back. The fixture gives the arrangement
 * its default and allowed sets, then replaces the defaults with three known items. A refused edit
 * must return false, keep the list as it was and emit no itemsChanged.
 */
#include "app/ui/toolbar/ToolbarArrangement.h"

#include "app/ui/toolbar/ToolbarIdentifiers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quavera {
namespace {

const QString Play = QString::fromLatin1(PlayToolbarIdentifier);
const QString Next = QString::fromLatin1(NextToolbarIdentifier);
const QString Previous = QString::fromLatin1(PreviousToolbarIdentifier);
const QString Search = QString::fromLatin1(SearchToolbarIdentifier);
const QString Volume = QString::fromLatin1(VolumeToolbarIdentifier);
const QString Space = QString::fromLatin1(NSToolbarSpaceItemIdentifier);
const QString Separator = QString::fromLatin1(NSToolbarSeparatorItemIdentifier);

class Arrangement : public ::testing::Test {
protected:
    void SetUp() override {
        arrangement.setItemSets(mainToolbarDefaultItemIdentifiers(),
                                mainToolbarAllowedItemIdentifiers());
        // Follows setItemSets() because that call fills the list with the default set, and because
        // identifiers are checked against the allowed set.
        arrangement.setItemIdentifiers({Play, Previous, Next});
    }
    ToolbarArrangement arrangement;
};

TEST_F(Arrangement, StartsFromTheDefaultSet) {
    ToolbarArrangement fresh;
    fresh.setItemSets(mainToolbarDefaultItemIdentifiers(), mainToolbarAllowedItemIdentifiers());
    EXPECT_EQ(fresh.itemIdentifiers(), mainToolbarDefaultItemIdentifiers());
}

TEST_F(Arrangement, EditsFollowTheRules) {
    struct Case {
        const char* name;
        std::function<bool(ToolbarArrangement&)> edit;
        bool changed;
        QStringList after;
    };
    // A move's target is the gap before that index, counted while the item is still in the list,
    // and -1 means the end. Moving item 0 to 1 therefore puts Play before Previous, where it
    // already is, and counts as no change; moving item 2 to 0 gives Next, Play, Previous. An
    // insert index past the end, such as 99, appends, but removeItem(3) on three items is refused.
    const Case cases[] = {
        {"insert at front",
         [](auto& a) { return a.insertItem(Search, 0); },
         true,
         {Search, Play, Previous, Next}},
        {"insert past the end appends",
         [](auto& a) { return a.insertItem(Volume, 99); },
         true,
         {Play, Previous, Next, Volume}},
        {"a second Play is refused",
         [](auto& a) { return a.insertItem(Play, 0); },
         false,
         {Play, Previous, Next}},
        {"spaces repeat",
         [](auto& a) { return a.insertItem(Space, 1) && a.insertItem(Space, 1); },
         true,
         {Play, Space, Space, Previous, Next}},
        {"unknown identifier refused",
         [](auto& a) { return a.insertItem(QStringLiteral("x"), 0); },
         false,
         {Play, Previous, Next}},
        {"remove", [](auto& a) { return a.removeItem(1); }, true, {Play, Next}},
        {"remove out of range",
         [](auto& a) { return a.removeItem(3); },
         false,
         {Play, Previous, Next}},
        {"move first to end",
         [](auto& a) { return a.moveItem(0, -1); },
         true,
         {Previous, Next, Play}},
        {"move last to front",
         [](auto& a) { return a.moveItem(2, 0); },
         true,
         {Next, Play, Previous}},
        {"move before its neighbour stays",
         [](auto& a) { return a.moveItem(0, 1); },
         false,
         {Play, Previous, Next}},
        {"restore default set",
         [](auto& a) {
             // This row supplies its own true, so the signal count below is what shows that a
             // change was reported.
             a.restoreDefaultSet();
             return true;
         },
         true, mainToolbarDefaultItemIdentifiers()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the three items back after the previous case. It must come before the spy is made,
        // or the reset's own signal could be counted as the edit's.
        SetUp();
        QSignalSpy changes(&arrangement, &ToolbarArrangement::itemsChanged);
        EXPECT_EQ(c.edit(arrangement), c.changed);
        EXPECT_EQ(arrangement.itemIdentifiers(), c.after);
        // Tests for at least one signal, not exactly one, because the case with two spaces makes
        // two edits.
        EXPECT_EQ(changes.count() > 0, c.changed);
    }
}

TEST_F(Arrangement, AWholeArrangementKeepsOnlyWhatIsAllowed) {
    // Bogus and the null string are not in the allowed set and drop out. The second Play and the
    // second Next go as duplicates, while both separators stay.
    arrangement.setItemIdentifiers(
        {Play, QStringLiteral("Bogus"), Play, Separator, Separator, Next, QString(), Next});
    EXPECT_EQ(arrangement.itemIdentifiers(), (QStringList{Play, Separator, Separator, Next}));
}

TEST_F(Arrangement, StoredConfigurationRoundTrips) {
    struct Case {
        const char* name;
        QStringList items;
    };
    for (const Case& c : {Case{"items", {Next, Space, Play}}, Case{"emptied toolbar", {}}}) {
        SCOPED_TRACE(c.name);
        arrangement.setItemIdentifiers(c.items);
        const QVariant stored = arrangement.configuration();
        // Starts from the default set, so getting c.items back proves that the stored value was
        // applied. The emptied toolbar must come back empty and not fall back to the defaults.
        ToolbarArrangement restored;
        restored.setItemSets(mainToolbarDefaultItemIdentifiers(),
                             mainToolbarAllowedItemIdentifiers());
        EXPECT_TRUE(restored.setConfiguration(stored));
        EXPECT_EQ(restored.itemIdentifiers(), c.items);
    }
}

TEST_F(Arrangement, UnreadableConfigurationLeavesTheArrangement) {
    EXPECT_FALSE(arrangement.setConfiguration(QVariant()));
    EXPECT_EQ(arrangement.itemIdentifiers(), (QStringList{Play, Previous, Next}));
    // A single stored identifier reads back as a plain string.
    EXPECT_TRUE(arrangement.setConfiguration(QVariant(Volume)));
    // The single identifier replaces the whole arrangement; it is not added to the three items.
    EXPECT_EQ(arrangement.itemIdentifiers(), QStringList{Volume});
}

} // namespace
} // namespace quavera
