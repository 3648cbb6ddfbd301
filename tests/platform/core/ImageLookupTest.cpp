/*
 * Checks image lookup against files in the real bundle resource folder: first that the shipped
 * images load and hold visible pixels, then how names resolve to paths. The later tests write
 * small images of their own into that folder, look them up by bare name and remove them at the
 * end. They therefore need a writable resource folder and names that no shipped image uses.
 */
#include "platform/widgets/ImageLookup.h"

#include "platform/core/AppBundle.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quavera;

TEST(ImageLookup, EveryNamedImageShipsInTheBundleResources) {
    for (const char* name :
         {images::play, images::play_blue, images::pausenew, images::next, images::previous,
          images::VolumeHigh, images::VolumeLow, images::onestar, images::twostar,
          images::threestar, images::fourstar, images::fivestar, images::library, images::playlist,
          images::tracker, images::backgroundImage}) {
        SCOPED_TRACE(name);
        const QPixmap image = imageNamed(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull());
        // A drawn image, not a blank square.
        const QImage pixels = image.toImage();
        // Both loops test this flag, so the scan stops at the first pixel with alpha above 0; a
        // fully transparent image is walked to its end and leaves it false.
        bool painted = false;
        for (int y = 0; y < pixels.height() && !painted; ++y)
            for (int x = 0; x < pixels.width() && !painted; ++x)
                painted = qAlpha(pixels.pixel(x, y)) > 0;
        EXPECT_TRUE(painted);
    }
}

TEST(ImageLookup, UnknownNamesAndPathsGiveNoImage) {
    EXPECT_TRUE(imageNamed(QStringLiteral("no such image")).isNull());
    // The path would lead back into the resource folder if it were joined on unchecked, so a null
    // result shows that names are not followed as relative paths.
    EXPECT_TRUE(imageNamed(QStringLiteral("../Resources/play")).isNull());
    EXPECT_TRUE(imageNamed(QString()).isNull());
}

TEST(ImageLookup, PrefersPngThenTiffThenTif) {
    const QString resources = AppBundle::mainBundle().resourcePath();
    const QString base = resources + QStringLiteral("/lookup-order-test");
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Files are added from the lowest rank to the highest, so each new one must win over those
    // already present.
    ASSERT_TRUE(red.save(base + QStringLiteral(".tif"), "TIFF"));
    EXPECT_EQ(imagePathForName(QStringLiteral("lookup-order-test")), base + QStringLiteral(".tif"));
    ASSERT_TRUE(red.save(base + QStringLiteral(".tiff"), "TIFF"));
    EXPECT_EQ(imagePathForName(QStringLiteral("lookup-order-test")),
              base + QStringLiteral(".tiff"));
    ASSERT_TRUE(red.save(base + QStringLiteral(".png"), "PNG"));
    EXPECT_EQ(imagePathForName(QStringLiteral("lookup-order-test")), base + QStringLiteral(".png"));
    for (const char* ext : {".png", ".tiff", ".tif"})
        QFile::remove(base + QLatin1String(ext));
}

TEST(ImageLookup, AReplacedFileIsSeenAtTheNextUse) {
    const QString path =
        AppBundle::mainBundle().resourcePath() + QStringLiteral("/replaced-test.png");
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
    EXPECT_EQ(imageNamed(QStringLiteral("replaced-test")).width(), 3);
    QImage bigger(5, 5, QImage::Format_RGB32);
    bigger.fill(Qt::blue);
    // The same path is overwritten with another size, so the width tells which file was read: a
    // pixmap kept from the first lookup would still give 3.
    ASSERT_TRUE(bigger.save(path, "PNG"));
    EXPECT_EQ(imageNamed(QStringLiteral("replaced-test")).width(), 5);
    QFile::remove(path);
}
