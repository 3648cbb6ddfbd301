// The extensions: the controller's actions forward to the subsystems that do
// the work.
#include "app/controller/Controller.h"
#include "app/ui/MyTableView.h"

#include <QAction>

namespace quavera {

void Controller::LaunchVisualizer(QAction* sender) {
    visualizers.launchVisualizer(VisualizerHost::titleOf(sender));
}

void Controller::wireExtensions() {
    visualizers.attach(visWnd, visView);
    visualizers.setRecentSamplesSource([this](float* stereoOut, int frames, int* sampleRate) {
        return player.copyRecentSamples(stereoOut, frames, sampleRate);
    });
    visualizers.fillMenu(menu.visualizersMenu, [this](QAction* item) { LaunchVisualizer(item); });

    connect(menu.installSkin, &QAction::triggered, this,
            [this] { skinInstaller.install(menu.installSkin); });

    plugins.plugTable = plugTable;
    plugTable->setDataSource(&plugins);
    plugins.reload(AppBundle::mainBundle());
    // Whether a plug-in is active can change while the application runs.
    connect(menu.showPrefs, &QAction::triggered, this,
            [this] { plugins.reload(AppBundle::mainBundle()); });
}

} // namespace quavera
