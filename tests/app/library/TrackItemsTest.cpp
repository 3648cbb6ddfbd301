/*
 * Checks that track items survive being written as a property list and read back, and that text of
 * another shape gives no value instead of an empty list.
 */
#include "app/library/TrackItems.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;

TEST(TrackItems, PayloadRoundTrips) {
    // Track 3 appears twice and around track 1, so both duplicates and order must survive.
    const TrackItems items{{Number(3)}, {Number(1)}, {Number(3)}};
    const std::string payload = trackItemsToPlist(items);
    EXPECT_NE(payload.find("<key>Track ID</key>"), std::string::npos);
    EXPECT_EQ(trackItemsFromPlist(payload), items);
}

TEST(TrackItems, EmptyListRoundTrips) {
    // An empty list is a value, distinct from nullopt.
    EXPECT_EQ(trackItemsFromPlist(trackItemsToPlist({})), TrackItems{});
}

TEST(TrackItems, OtherPayloadsAreNoItems) {
    EXPECT_FALSE(trackItemsFromPlist("just text dragged from an editor").has_value());
    EXPECT_FALSE(trackItemsFromPlist("<plist><dict/></plist>").has_value());
    EXPECT_FALSE(
        trackItemsFromPlist("<plist><array><string>x</string></array></plist>").has_value());
}

TEST(TrackItems, DictionaryWithoutTrackIDIsAnItemWithoutOne) {
    EXPECT_EQ(trackItemsFromPlist("<plist><array><dict/></array></plist>"),
              TrackItems{TrackItem{}});
}

} // namespace
