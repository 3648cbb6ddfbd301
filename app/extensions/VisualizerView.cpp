/*
 * Draws a visualizer at a steady pace into an off-screen image and paints that image. Each timer
 * tick calls renderFrame, which fills frame_ and asks for a repaint; paintEvent only copies frame_
 * and never calls the instance.
 */
#include "app/extensions/VisualizerView.h"

#include "app/extensions/VisualizerInstance.h"

#include <QPainter>
#include <algorithm>

namespace quavera {

VisualizerView::VisualizerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("visualizerCanvas"));
    // Qt no longer clears the background, so paintEvent has to cover the view itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (isVisible())
            renderFrame();
    });
}

VisualizerView::~VisualizerView() = default;

void VisualizerView::showInstance(std::unique_ptr<VisualizerInstance> instance,
                                  const quavera_visualizer_ui& ui) {
    instance_ = std::move(instance);
    if (ui.width > 0 && ui.height > 0)
        preferredSize_ = QSize(std::min(ui.width, 4096), std::min(ui.height, 4096));
    // Keeps the pace between 1 and 100 frames a second: an interval of 0 becomes 10 ms, one of
    // 5000 becomes 1000.
    timer_.start(std::clamp(ui.frame_interval_ms, 10, 1000));
    updateGeometry();
    renderFrame();
}

void VisualizerView::clear() {
    timer_.stop();
    instance_.reset();
    frame_ = QImage();
    update();
}

void VisualizerView::renderFrame() {
    if (!instance_ || width() <= 0 || height() <= 0)
        return;
    if (frame_.size() != size())
        frame_ = QImage(size(), QImage::Format_RGB32);
    frame_.fill(Qt::black);
    // The last argument is the row length in pixels, not bytes: a 640-pixel RGB32 row takes 2560
    // bytes, which gives 640.
    instance_->render(reinterpret_cast<uint32_t*>(frame_.bits()), frame_.width(), frame_.height(),
                      static_cast<int>(frame_.bytesPerLine() / 4));
    update();
}

void VisualizerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, frame_);
}

} // namespace quavera
