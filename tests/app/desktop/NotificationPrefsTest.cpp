// The preference "Show a notification when a song starts": on until turned off, kept.
#include "tests/support/ControllerFixture.h"

#include <QCheckBox>

namespace quavera::test {

TEST_F(ControllerFixture, SongNotificationsAreOnUntilTurnedOffAndStayOff) {
    start();
    EXPECT_TRUE(controller->songNotifications->isChecked());
    EXPECT_TRUE(controller->songNotificationsEnabled());

    controller->songNotifications->click();
    EXPECT_FALSE(controller->songNotificationsEnabled());
    const QVariant stored =
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraSongNotifications"));
    EXPECT_TRUE(stored.isValid());
    EXPECT_FALSE(stored.toBool());

    TearDown();
    start();
    EXPECT_FALSE(controller->songNotifications->isChecked());
    EXPECT_FALSE(controller->songNotificationsEnabled());
}

} // namespace quavera::test
