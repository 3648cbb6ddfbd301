#pragma once

#include "abi/VisualizerPluginAbi.h"
#include "platform/core/AppBundle.h"

#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace quavera {

class VisualizerView;

// Finds visualizer bundles in the Visualizers folder beside the application,
// loads them, makes instances of their principal class and shows them in the
// visualizer window, handing them the sound that is playing.
class VisualizerHost {
public:
    // The audio engine's tap: copies the newest `frames` played frames as
    // interleaved stereo, oldest first, into `stereoOut`, stores the sample rate
    // in *sampleRate and returns the frames written.
    using RecentSamples = std::function<int(float* stereoOut, int frames, int* sampleRate)>;

    explicit VisualizerHost(AppBundle bundle);
    ~VisualizerHost();
    VisualizerHost(const VisualizerHost&) = delete;
    VisualizerHost& operator=(const VisualizerHost&) = delete;

    // Where visualizers hear the music: the player connects its audio output's
    // copy of the recently played samples here. Until then they hear silence.
    void setRecentSamplesSource(RecentSamples source);

    // Visualizers are shown in visView inside visWnd.
    void attach(QWidget* visWnd, QWidget* visView);
    // One item per bundle in the Visualizers folder, titled by its name.
    void fillMenu(QMenu* menu, const std::function<void(QAction*)>& action) const;

    enum class Launch { Launched, NotFound, CannotLoad };
    Launch launchVisualizer(const QString& name);

    static QString visualizerPath(const AppBundle& bundle, const QString& name);
    // A menu item's title as the user reads it.
    static QString titleOf(const QAction* item);
    VisualizerView* view() const;

private:
    static int copyRecentSamples(void* context, float* out, int frames, int* sampleRate);
    void alert(const char* title, const QString& message) const;

    AppBundle bundle_;
    RecentSamples samples_;
    quavera_visualizer_host host_;
    QPointer<QWidget> visWnd_;
    QPointer<VisualizerView> view_;
};

} // namespace quavera
