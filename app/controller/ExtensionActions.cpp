// The extensions: the controller's actions forward to the subsystems that do
// the work.
#include "app/controller/Controller.h"
#include "app/ui/MyTableView.h"

#include <QAction>

namespace quavera {

void Controller::LaunchVisualizer(QAction* sender) {
    visualizers_.launchVisualizer(VisualizerHost::titleOf(sender));
}

void Controller::wireExtensions() {
    visualizers_.attach(visWnd, visView);
    visualizers_.setRecentSamplesSource([this](float* stereoOut, int frames, int* sampleRate) {
        return player_.copyRecentSamples(stereoOut, frames, sampleRate);
    });
    visualizers_.fillMenu(menu.visualizersMenu, [this](QAction* item) { LaunchVisualizer(item); });

    connect(menu.installSkin, &QAction::triggered, this,
            [this] { skinInstaller_.install(menu.installSkin); });

    plugins_.plugTable = plugTable;
    plugTable->setDataSource(&plugins_);
    plugins_.reload(AppBundle::mainBundle());
    // Whether a plug-in is active can change while the application runs.
    connect(menu.showPrefs, &QAction::triggered, this,
            [this] { plugins_.reload(AppBundle::mainBundle()); });
}

} // namespace quavera
