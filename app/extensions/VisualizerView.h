#pragma once

#include "abi/VisualizerPluginAbi.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace quavera {

class VisualizerInstance;

// Shows one visualizer instance: on every frame it has the instance draw into
// an image of the view's size and paints that image.
class VisualizerView : public QWidget {
    Q_OBJECT
public:
    explicit VisualizerView(QWidget* parent = nullptr);
    ~VisualizerView() override;

    // Replaces the instance shown (the one before is destroyed).
    void showInstance(std::unique_ptr<VisualizerInstance> instance,
                      const quavera_visualizer_ui& ui);
    void clear();
    bool hasInstance() const { return instance_ != nullptr; }

    // Has the instance draw one frame now.
    void renderFrame();
    const QImage& frame() const { return frame_; }
    QSize sizeHint() const override { return preferredSize_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<VisualizerInstance> instance_;
    QTimer timer_;
    QImage frame_;
    QSize preferredSize_{640, 360};
};

} // namespace quavera
