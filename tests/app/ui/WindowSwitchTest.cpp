/*
 * Drives the switch between the main window and the mini player through the menu item, the toolbar
 * item, the mini player's button and windowShouldZoom, and checks which window shows and what is
 * carried across. The Switching fixture starts the controller and shows the main window, so its
 * tests begin there. Checks of geometry or window state let pending events run first, since the
 * platform can report those late. The last two tests cover the main window's first size, as a
 * calculation and on the screen.
 */
#include "app/ui/WindowSwitch.h"

#include "app/ui/WindowPlacement.h"
#include "platform/core/NotificationNames.h"
#include "tests/app/ui/WindowsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <functional>

inline void PrintTo(const QRect& rect, std::ostream* os) {
    *os << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace quavera::test {

class Switching : public WindowsFixture {
protected:
    // The base set-up and start() come first because the lines after them use the controller's
    // windows. The event pass lets the show take effect before a test looks at window state.
    void SetUp() override {
        WindowsFixture::SetUp();
        start();
        controller->mainWindow->resize(900, 560);
        controller->mainWindow->show();
        QApplication::processEvents();
    }
    // What the window manager does when the user clicks the maximize button or
    // double-clicks the title bar: the platform window changes state and the
    // application hears of it.
    void clickMaximize(QWidget* window) {
        // windowHandle() is null until the widget has a native window, so a window must have been
        // shown before it is passed here; SetUp sees to that for the main window.
        window->windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTest::qWait(50); // anything the application queued in answer runs
        QApplication::processEvents();
    }
};

// A controller that took maximizing for a request to switch would show smallWindow here.
TEST_F(Switching, MaximizeMaximizesTheMainWindowAndSwitchesNothing) {
    clickMaximize(controller->mainWindow);
    EXPECT_TRUE(controller->mainWindow->isVisible());
    EXPECT_TRUE(controller->mainWindow->isMaximized());
    EXPECT_FALSE(controller->smallWindow->isVisible());
}

TEST_F(Switching, EverySwitchCommandSwitchesBothWaysCarryingTheSongAndPlayState) {
    struct Control {
        const char* name;
        std::function<void()> toMini;
        std::function<void()> toMain;
    };
    // The menu item is a toggle, so the same trigger serves both ways. The toolbar item only leads
    // out, and the way back is the button in the mini player.
    const Control controls[] = {
        {"View › Mini Player", [this] { controller->menu.miniPlayer->trigger(); },
         [this] { controller->menu.miniPlayer->trigger(); }},
        {"the toolbar's item and the mini player's button",
         [this] { toolbarItem(MiniPlayerToolbarIdentifier)->trigger(); },
         [this] { controller->mainWindowButtonM->click(); }},
    };
    struct State {
        const char* name;
        QString song;
        bool songShown;
        bool playEnabled;
    };
    // The second state differs from the first in song text and visibility, so a mini player still
    // holding "Blue in Green" from the round before fails.
    const State states[] = {{"playing", QStringLiteral("Blue in Green"), true, true},
                            {"nothing played yet", QString(), false, false}};
    for (const Control& control : controls) {
        for (const State& c : states) {
            SCOPED_TRACE(std::string(control.name) + ", " + c.name);
            controller->songText->setText(c.song);
            controller->songText->setHidden(!c.songShown);
            controller->playButton->setEnabled(c.playEnabled);
            const QSize mainSize = controller->mainWindow->size();

            control.toMini();
            QApplication::processEvents();
            EXPECT_FALSE(controller->mainWindow->isVisible());
            EXPECT_TRUE(controller->smallWindow->isVisible());
            EXPECT_EQ(controller->songTextM->text(), c.song);
            // isHidden() reads the label's own flag, while isVisible() would also depend on
            // whether its window is showing.
            EXPECT_EQ(controller->songTextM->isHidden(), !c.songShown);
            EXPECT_EQ(controller->playButtonM->isEnabled(), c.playEnabled);

            // The mini player hands its play state back.
            controller->playButtonM->setEnabled(!c.playEnabled);
            control.toMain();
            QApplication::processEvents();
            EXPECT_TRUE(controller->mainWindow->isVisible());
            EXPECT_FALSE(controller->smallWindow->isVisible());
            // The play state was flipped while the mini player was up: starting from enabled, the
            // main button must come back disabled. A main button that merely kept its old state
            // would fail.
            EXPECT_EQ(controller->playButton->isEnabled(), !c.playEnabled);
            EXPECT_EQ(controller->mainWindow->size(), mainSize);
        }
    }
}

TEST_F(Switching, AMaximizedMainWindowComesBackMaximized) {
    clickMaximize(controller->mainWindow);
    ASSERT_TRUE(controller->mainWindow->isMaximized());
    controller->menu.miniPlayer->trigger();
    QApplication::processEvents();
    controller->menu.miniPlayer->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(controller->mainWindow->isVisible());
    EXPECT_TRUE(controller->mainWindow->isMaximized());
}

TEST_F(Switching, TheSwitchControlsHaveNamesInWords) {
    EXPECT_FALSE(controller->mainWindowButtonM->accessibleName().isEmpty());
    ToolbarItem* item = toolbarItem(MiniPlayerToolbarIdentifier);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->text().isEmpty());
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
    // Carries out pending deleteLater() requests now, so a window marked for deletion would
    // already be gone, and its QPointer null, when the checks below read it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The calls leave the main window, the mini player and the main window again. Two
    // announcements for three switches means that leaving the mini player posts none.
    EXPECT_EQ(closings, 2);
    EXPECT_TRUE(main);
    EXPECT_TRUE(mini);
}

TEST_F(Switching, TheFloatingPreferenceIsAppliedAtEachSwitch) {
    // Going on, off and on again changes the level in both directions, so a level applied only
    // when the mini player first appears fails in the second round.
    for (bool floating : {true, false, true}) {
        SCOPED_TRACE(floating);
        // Set as the user sets it, in the preferences.
        if (controller->miniPlayerLevel->isChecked() != floating)
            controller->miniPlayerLevel->click();
        controller->windowShouldZoom(controller->mainWindow, {});
        EXPECT_EQ(isFloatingLevel(controller->smallWindow), floating);
        EXPECT_TRUE(controller->smallWindow->isVisible());
        // Returns to the main window, where the next round starts.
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

TEST_F(Switching, EachWindowComesBackWhereItWas) {
    controller->mainWindow->move(137, 91);
    QApplication::processEvents();
    // The place is read back instead of taken as 137, 91, because the window system may put a
    // window elsewhere than asked. Five rounds then let even a small shift at each switch show up.
    const QPoint mainPlace = controller->mainWindow->frameGeometry().topLeft();
    bool miniPlaced = false;
    QPoint miniPlace;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        controller->menu.miniPlayer->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(controller->smallWindow->isVisible());
        // The mini player is placed once, in the first round, after it is on screen. The later
        // rounds leave it alone, so they test whether the switch itself brings it back to
        // miniPlace.
        if (!miniPlaced) {
            controller->smallWindow->move(412, 230);
            QApplication::processEvents();
            miniPlace = controller->smallWindow->frameGeometry().topLeft();
            miniPlaced = true;
        }
        EXPECT_EQ(controller->smallWindow->frameGeometry().topLeft(), miniPlace);
        controller->menu.miniPlayer->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(controller->mainWindow->isVisible());
        EXPECT_EQ(controller->mainWindow->frameGeometry().topLeft(), mainPlace);
    }
}

TEST(WindowPlacement, SizeWithinAvailableArea) {
    struct Row {
        const char* name;
        QSize preferred;
        QSize minimum;
        QRect available;
        QSize expected;
    };
    const QSize frame = kFrameAllowance;
    // Width and height are limited separately, and the frame allowance comes off the available
    // area first. With 800x1000 available, the width drops from 980 to 800 less the frame while
    // the height stays 600. The minimum wins over the screen: 700x500 is returned even for a
    // 640x480 area.
    const Row rows[] = {
        {"room to spare", {980, 600}, {400, 300}, {0, 0, 1920, 1050}, {980, 600}},
        // 1400x900 at 1.5x scaling, less a 30-pixel panel
        {"scaled small screen", {980, 600}, {400, 300}, {0, 30, 933, 570}, QSize(933, 570) - frame},
        {"only too wide", {980, 600}, {400, 300}, {0, 0, 800, 1000}, {800 - frame.width(), 600}},
        {"never below the minimum", {980, 600}, {700, 500}, {0, 0, 640, 480}, {700, 500}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sizeWithin(row.preferred, row.minimum, row.available), row.expected);
    }
}

// Uses WindowsFixture directly because Switching resizes the main window to 900x560, which would
// replace the first size under test.
TEST_F(WindowsFixture, FirstMainWindowFitsTheScreen) {
    start();
    QWidget* window = controller->mainWindow;
    const QRect available = window->screen()->availableGeometry();
    // The test screen is smaller than the preferred 980x600.
    ASSERT_LT(available.width(), 980 + kFrameAllowance.width());
    window->show();
    QApplication::processEvents();
    // width() and height() leave out the window frame, so the allowance is added before comparing
    // with the screen.
    EXPECT_LE(window->width() + kFrameAllowance.width(), available.width());
    EXPECT_LE(window->height() + kFrameAllowance.height(), available.height());
}

} // namespace quavera::test
