#pragma once

#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

namespace quavera::test {

// Stands in for the interface's visualizer window: a window whose content
// view is empty until a host puts a visualizer in it.
struct VisualizerWindow {
    VisualizerWindow(int width, int height) {
        window.setWindowTitle(QStringLiteral("Visualizer"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new QWidget;
        view->setLayout(new QVBoxLayout);
        view->layout()->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(width, height);
    }

    QWidget window;
    QWidget* view;
};

// Pixels of the Spectrum's bars in the frame's top `rows` rows: bright and
// green to yellow, unlike the dark blue background, the grid and the pale caps.
inline int spectrumBarPixels(const QImage& frame, int rows) {
    int count = 0;
    for (int y = 0; y < std::min(rows, frame.height()); ++y)
        for (int x = 0; x < frame.width(); ++x)
            count += qGreen(frame.pixel(x, y)) > 150 && qBlue(frame.pixel(x, y)) < 120;
    return count;
}

} // namespace quavera::test
