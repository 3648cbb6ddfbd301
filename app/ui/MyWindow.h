#pragma once

#include <QMainWindow>

namespace quavera {

class MyToolbar;

// The main window: it announces its closing and can paint its background with
// a tiled image.
class MyWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MyWindow(QWidget* parent = nullptr);

    bool hasTexture() const { return hasTexture_; }
    // Takes effect at the next update().
    void setTextured(bool textured) { hasTexture_ = textured; }
    // Applies the background (the tiled image, or the normal one again) and
    // repaints the whole window.
    void update();

    void setToolbar(MyToolbar* toolbar);
    MyToolbar* toolbar() const { return toolbar_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool hasTexture_ = false;
    bool textureShown_ = false;
    // The background to go back to when the texture is taken away.
    bool hadOwnPalette_ = false;
    QPalette normalPalette_;
    bool normalAutoFill_ = false;
    MyToolbar* toolbar_ = nullptr;
};

} // namespace quavera
