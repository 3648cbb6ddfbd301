#include "app/ui/WindowSwitch.h"

#include "platform/core/NotificationNames.h"
#include "tests/app/ui/WindowsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace quavera::test {

class Switching : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        start();
        controller->mainWindow->resize(900, 560);
        controller->mainWindow->show();
        QApplication::processEvents();
    }
    // What the window manager does when the user clicks the maximize button:
    // the platform window changes state and the application hears of it.
    void clickZoom(QWidget* window) {
        window->windowHandle()->setWindowStates(Qt::WindowMaximized);
        // The switch follows once the window has its size back.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, 2000));
        QApplication::processEvents();
    }
};

TEST_F(Switching, ZoomSwitchesBothWaysCarryingTheSongAndPlayState) {
    struct Case {
        const char* name;
        QString song;
        bool songShown;
        bool playEnabled;
    };
    const Case cases[] = {{"playing", QStringLiteral("Blue in Green"), true, true},
                          {"nothing played yet", QString(), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->songText->setText(c.song);
        controller->songText->setHidden(!c.songShown);
        controller->playButton->setEnabled(c.playEnabled);
        const QSize mainSize = controller->mainWindow->size();

        clickZoom(controller->mainWindow);
        EXPECT_FALSE(controller->mainWindow->isVisible());
        EXPECT_TRUE(controller->smallWindow->isVisible());
        EXPECT_EQ(controller->songTextM->text(), c.song);
        EXPECT_EQ(controller->songTextM->isHidden(), !c.songShown);
        EXPECT_EQ(controller->playButtonM->isEnabled(), c.playEnabled);
        EXPECT_FALSE(controller->mainWindow->isMaximized());

        // The mini player hands its play state back.
        controller->playButtonM->setEnabled(!c.playEnabled);
        clickZoom(controller->smallWindow);
        EXPECT_TRUE(controller->mainWindow->isVisible());
        EXPECT_FALSE(controller->smallWindow->isVisible());
        EXPECT_FALSE(controller->smallWindow->isMaximized());
        EXPECT_EQ(controller->playButton->isEnabled(), !c.playEnabled);
        EXPECT_EQ(controller->mainWindow->size(), mainSize);
    }
}

TEST_F(Switching, ClosingTheMainWindowIsAnnouncedAndNeitherWindowIsDestroyed) {
    QPointer<QWidget> main = controller->mainWindow;
    QPointer<QWidget> mini = controller->smallWindow;
    int closings = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        notifications::CLOSING_WINDOW, [&](const Notification&) { ++closings; });
    EXPECT_FALSE(controller->windowShouldZoom(controller->mainWindow, {}));
    EXPECT_FALSE(controller->windowShouldZoom(controller->smallWindow, {}));
    EXPECT_FALSE(controller->windowShouldZoom(controller->mainWindow, {}));
    NotificationCenter::defaultCenter().removeObserver(token);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closings, 2);
    EXPECT_TRUE(main);
    EXPECT_TRUE(mini);
}

TEST_F(Switching, TheFloatingPreferenceIsAppliedAtEachSwitch) {
    for (std::uint8_t level : {1, 0, 1}) {
        SCOPED_TRACE(level);
        controller->smallLevel = level;
        controller->windowShouldZoom(controller->mainWindow, {});
        EXPECT_EQ(isFloatingLevel(controller->smallWindow), level == 1);
        EXPECT_TRUE(controller->smallWindow->isVisible());
        controller->windowShouldZoom(controller->smallWindow, {});
    }
}

TEST_F(Switching, MiniPlayerMenuItemSwitchesFromEitherWindow) {
    controller->menu.miniPlayer->trigger();
    EXPECT_TRUE(controller->smallWindow->isVisible());
    EXPECT_FALSE(controller->mainWindow->isVisible());
    // Its shortcut reaches the mini player too.
    EXPECT_TRUE(controller->smallWindow->actions().contains(controller->menu.miniPlayer));
    controller->menu.miniPlayer->trigger();
    EXPECT_TRUE(controller->mainWindow->isVisible());
    EXPECT_FALSE(controller->smallWindow->isVisible());
}

TEST_F(Switching, AnyOtherWindowDoesNothing) {
    controller->prefsWindow->show();
    EXPECT_FALSE(controller->windowShouldZoom(controller->prefsWindow, {}));
    EXPECT_FALSE(controller->windowShouldZoom(nullptr, {}));
    EXPECT_TRUE(controller->mainWindow->isVisible());
    EXPECT_FALSE(controller->smallWindow->isVisible());
    EXPECT_TRUE(controller->prefsWindow->isVisible());
}

} // namespace quavera::test
