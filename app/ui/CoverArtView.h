#pragma once
// Shows one cover image, scaled to fit and centred; as tall as it is wide unless given a size.

#include <QImage>
#include <QWidget>

namespace quavera {

class CoverArtView : public QWidget {
public:
    explicit CoverArtView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {160, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace quavera
