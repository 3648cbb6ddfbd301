/*
 * Checks that the controller's menus reach the visualizers and the skin installer. Each test
 * starts the controller first, since its menus are used right after, then reads the menu itself or
 * the alerts and panels kept by the fake dialogs.
 */
#include "app/ui/MyTableView.h"
#include "tests/support/ControllerFixture.h"

#include <QAction>
#include <QMenu>

using namespace quavera;
using namespace quavera::test;

namespace {
class ExtensionsWiring : public ControllerFixture {};
} // namespace

TEST_F(ExtensionsWiring, VisualizersMenuListsTheBuiltBundles) {
    start();
    QStringList titles;
    for (QAction* item : controller->menu.visualizersMenu->actions())
        titles << VisualizerHost::titleOf(item);
    EXPECT_TRUE(titles.contains("Spectrum")) << titles.join(',').toStdString();
}

TEST_F(ExtensionsWiring, LaunchingAMissingVisualizerShowsTheWindowAndTheAlert) {
    start();
    // An item made here, outside the menu, with a title that matches no visualizer.
    QAction item("Nowhere");
    controller->LaunchVisualizer(&item);
    EXPECT_TRUE(controller->visWnd->isVisible());
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].messageText, "Can't launch visualizer");
}

TEST_F(ExtensionsWiring, InstallSkinMenuOpensThePanelForBundles) {
    start();
    controller->menu.installSkin->trigger();
    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    EXPECT_EQ(dialogs.openPanels[0].allowedTypes, QStringList{"bundle"});
    EXPECT_TRUE(dialogs.alerts.empty());
}
