#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quavera::test {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An image file of one colour, in the format its extension names.
inline void writeImage(const QString& path, const QColor& colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    const QByteArray format = QFileInfo(path).suffix().startsWith(QLatin1String("tif"))
                                  ? QByteArray("TIFF")
                                  : QFileInfo(path).suffix().toUpper().toLatin1();
    ASSERT_TRUE(image.save(path, format.constData())) << path.toStdString();
}

// A folder laid out like an installed copy: "<dir>/Stand In/Quavera.app" with
// Resources/, and Decoders/ and Visualizers/ beside it. The space in the path
// is on purpose.
class StandInFolder {
public:
    StandInFolder() { QDir().mkpath(bundlePath() + QStringLiteral("/Resources")); }
    QString containerPath() const { return dir.filePath(QStringLiteral("Stand In")); }
    QString bundlePath() const { return containerPath() + QStringLiteral("/Quavera.app"); }
    QString resource(const QString& name) const {
        return bundlePath() + QStringLiteral("/Resources/") + name;
    }
    QString path(const QString& relative) const { return containerPath() + u'/' + relative; }
    // A copy of the code at `so` as the bundle <folder>/<Name>.bundle.
    void addBundle(const QString& folder, const QString& name, const QString& so) const {
        const QString bundle = path(folder + u'/' + name + QStringLiteral(".bundle"));
        QDir().mkpath(bundle);
        ASSERT_TRUE(QFile::copy(so, bundle + u'/' + name + QStringLiteral(".so")));
    }

    QTemporaryDir dir;
};

} // namespace quavera::test
