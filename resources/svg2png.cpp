// Build-time helper: renders one SVG to a PNG at the SVG's own size times a scale.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: quavera-svg2png IN.svg OUT.png [SIZE]\n");
        return 2;
    }
    // Must be set before the application object is built, as that is when Qt picks its platform;
    // offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "quavera-svg2png: cannot read %s\n", argv[1]);
        return 1;
    }
    QSize size = renderer.defaultSize();
    if (argc == 4) {
        // SIZE replaces the SVG's own size with a square: 64 gives 64 by 64 pixels, whatever the
        // drawing's proportions.
        const int side = QByteArray(argv[3]).toInt();
        size = QSize(side, side);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so areas the SVG leaves unpainted need clearing
    // first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "quavera-svg2png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
