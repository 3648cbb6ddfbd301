// The sliders' own look and feel: bar geometry and colours, the knob image
// looked up at every drawing, the cell class, and pressing on the bar.
#include "app/ui/MySlider.h"

#include "app/ui/MySliderCell.h"
#include "platform/core/AppBundle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quavera::test {

namespace {

// Writes the skin's knob: a square of one colour.
void writeTracker(const QColor& colour) {
    const QString resources = AppBundle::mainBundle().resourcePath();
    ASSERT_TRUE(QDir().mkpath(resources));
    QImage knob(12, 12, QImage::Format_ARGB32);
    knob.fill(colour);
    const QString path = resources + QStringLiteral("/tracker.png");
    ASSERT_TRUE(knob.save(path));
    // A replaced file must look replaced even within the clock's resolution.
    static int generation = 0;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(++generation * 10),
                     QFileDevice::FileModificationTime);
}

QImage render(MySlider& slider) {
    QImage image(slider.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    slider.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(MySliderCell, BarGeometryOfA100By20Slider) {
    const QRectF r(0, 0, 100, 20);
    EXPECT_EQ(MySliderCell::outlineRect(r), QRectF(0, 6, 98, 8));
    EXPECT_EQ(MySliderCell::fillRect(r), QRectF(1, 8, 96, 4));
    EXPECT_EQ(MySliderCell::knobImageOrigin(QRectF(30, 0, 20, 20)), QPointF(34, 15));
    MySliderCell cell;
    EXPECT_EQ(cell.drawingRectForBounds(r), r);
    EXPECT_EQ(cell.drawingRectForBounds(QRectF(0, 0, 100, 30)), QRectF(0, 5, 100, 20));
}

TEST(MySliderCell, DrawsABlackOutlineAndAnOliveFill) {
    writeTracker(Qt::red);
    MySlider slider(Qt::Horizontal);
    slider.resize(100, 20);
    slider.setRange(0, 100);
    slider.setIntValue(100); // knob at the far end, over x 80 to 100
    const QImage image = render(slider);
    const QRgb black = qRgb(0, 0, 0);
    for (const QPoint p :
         {QPoint(0, 6), QPoint(50, 6), QPoint(50, 13), QPoint(0, 13), QPoint(97, 8)})
        EXPECT_EQ(image.pixel(p), black) << p.x() << "," << p.y();
    const QColor fill = MySliderCell::fillColor();
    for (const QPoint p : {QPoint(1, 8), QPoint(50, 9), QPoint(76, 11)})
        EXPECT_EQ(image.pixelColor(p).name(), fill.name()) << p.x() << "," << p.y();
    // Between outline and fill, and outside the outline, nothing is drawn.
    for (const QPoint p : {QPoint(50, 7), QPoint(50, 12), QPoint(50, 3), QPoint(98, 10)})
        EXPECT_EQ(qAlpha(image.pixel(p)), 0) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixelColor(89, 9), QColor(Qt::red));
}

TEST(MySliderCell, KnobImageIsLookedUpAtEveryDrawing) {
    writeTracker(Qt::red);
    MySlider slider(Qt::Horizontal);
    slider.resize(100, 20);
    slider.setRange(0, 100);
    // Knob rectangle at x 0; the image's lower-left corner at (4, 15).
    EXPECT_EQ(render(slider).pixelColor(9, 9), QColor(Qt::red));
    EXPECT_EQ(render(slider).pixelColor(4, 3), QColor(Qt::red));
    EXPECT_EQ(qAlpha(render(slider).pixel(4, 16)), 0);
    writeTracker(Qt::blue);
    EXPECT_EQ(render(slider).pixelColor(9, 9), QColor(Qt::blue));
}

TEST(MySliderCell, VerticalSliderRunsUpwards) {
    writeTracker(Qt::green);
    MySlider slider(Qt::Vertical);
    slider.resize(20, 100);
    slider.setRange(0, 100);
    EXPECT_EQ(render(slider).pixelColor(9, 90), QColor(Qt::green)); // minimum at the bottom
    slider.setIntValue(100);
    EXPECT_EQ(render(slider).pixelColor(9, 10), QColor(Qt::green));
}

struct CountingCell : MySliderCell {
    void drawKnob(QPainter& painter, const QRectF& knob) override {
        ++knobs;
        MySliderCell::drawKnob(painter, knob);
    }
    static inline int knobs = 0;
};

TEST(MySlider, EverySliderGetsTheCellClass) {
    MySlider first(Qt::Horizontal);
    EXPECT_EQ(MySlider::version(), 1);
    ASSERT_NE(MySlider::cellClass(), nullptr);

    const MySlider::CellClass standard = MySlider::cellClass();
    MySlider::setCellClass(
        []() -> std::unique_ptr<MySliderCell> { return std::make_unique<CountingCell>(); });
    MySlider counted(Qt::Horizontal);
    counted.resize(100, 20);
    render(counted);
    MySlider::setCellClass(standard);
    EXPECT_EQ(CountingCell::knobs, 1);
    EXPECT_EQ(dynamic_cast<CountingCell*>(&first.cell()), nullptr);
}

TEST(MySlider, PressOnTheBarTakesTheKnobThereAndLettingGoSendsTheAction) {
    MySlider slider(Qt::Horizontal);
    slider.resize(120, 20); // knob travel 100 points
    slider.setRange(0, 1000);
    slider.setTracking(false);
    QSignalSpy sent(&slider, &QAbstractSlider::valueChanged);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(slider.sliderPosition(), 500);
    slider.setIntValue(10); // the song moves on; the knob stays under the mouse
    EXPECT_EQ(slider.sliderPosition(), 500);
    EXPECT_EQ(sent.count(), 0);
    QTest::mouseMove(&slider, QPoint(35, 10));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(35, 10));
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(slider.value(), 250);
}

TEST(MySlider, CodeMovingTheKnobSendsNoAction) {
    MySlider slider(Qt::Horizontal);
    slider.setRange(0, 1000);
    slider.setIntValue(900);
    QSignalSpy sent(&slider, &QAbstractSlider::valueChanged);
    slider.setIntValue(300);
    slider.setMaxValue(100); // the value is held to the new maximum, silently
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(slider.value(), 100);
}

} // namespace

} // namespace quavera::test

// The sliders look in a bundle of their own, so a test can replace the knob
// image as a skin would without touching the build's.
int main(int argc, char** argv) {
    QTemporaryDir skin;
    if (!skin.isValid())
        return 1;
    qputenv("QUAVERA_BUNDLE", skin.filePath(QStringLiteral("Quavera.app")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
