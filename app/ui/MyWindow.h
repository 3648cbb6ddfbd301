#pragma once

#include <QMainWindow>

namespace quavera {

// The main window: it announces its closing and can paint its background with
// a tiled image.
class MyWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MyWindow(QWidget* parent = nullptr);

    bool hasTexture() const { return hasTexture_; }
    // Takes effect at the next update().
    void setTextured(bool textured) { hasTexture_ = textured; }
    // Applies the background and repaints the whole window.
    void update();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool hasTexture_ = false;
};

} // namespace quavera
