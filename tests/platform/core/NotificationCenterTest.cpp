/*
 * Exercises observer registration, posting and removal on local NotificationCenter objects, so no
 * state passes between tests. The observers write into captured local variables that are checked
 * straight after post(), which works only because delivery is synchronous.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using quavera::Notification;
using quavera::NotificationCenter;

TEST(NotificationCenter, DeliversBeforePostReturnsToObserversWithAndWithoutObject) {
    NotificationCenter center;
    int poster = 0;
    int other = 0;
    std::vector<std::string> seen;
    center.addObserver("PLAY", [&](const Notification&) { seen.push_back("any"); });
    center.addObserver(
        "PLAY", [&](const Notification&) { seen.push_back("poster"); }, &poster);
    center.addObserver("PLAY_NEXT", [&](const Notification&) { seen.push_back("other name"); });

    // An object that no observer registered for reaches just the observer without a filter.
    center.post("PLAY", &other);
    EXPECT_EQ(seen, (std::vector<std::string>{"any"}));
    center.post("PLAY", &poster);
    EXPECT_EQ(seen, (std::vector<std::string>{"any", "any", "poster"}));
    // The last entry was "poster", so "any" at the back shows that this post was delivered and
    // that the filtered observer did not run after it.
    center.post("PLAY");
    EXPECT_EQ(seen.back(), "any");
}

TEST(NotificationCenter, PassesNameAndObjectAndStopsAfterRemoval) {
    NotificationCenter center;
    int poster = 0;
    Notification received;
    const auto token =
        center.addObserver("CLOSING_WINDOW", [&](const Notification& n) { received = n; });
    center.post("CLOSING_WINDOW", &poster);
    EXPECT_EQ(received.name, "CLOSING_WINDOW");
    EXPECT_EQ(received.object, &poster);

    center.removeObserver(token);
    // Clearing the earlier result makes an empty name proof that the removed observer was not
    // called again.
    received = {};
    center.post("CLOSING_WINDOW");
    EXPECT_TRUE(received.name.empty());
}

TEST(NotificationCenter, ObserverMayRemoveItselfWhileBeingNotified) {
    NotificationCenter center;
    int calls = 0;
    // Declared before the observer because the lambda captures it by reference and reads it during
    // post(), when the assignment below has already stored the real token.
    NotificationCenter::Token token = 0;
    token = center.addObserver("PLAY", [&](const Notification&) {
        ++calls;
        center.removeObserver(token);
    });
    center.post("PLAY");
    center.post("PLAY");
    EXPECT_EQ(calls, 1);
}
