// Times the frames of the album grid scrolled over 10,000 albums while their covers load on the
// cover worker, next to the peer: the same scroll over a plain list view of 10,000 one-line
// items, with nothing to load, in the same run.
//   down: each step scrolls a screen's third, the cells newly in view ask for their covers
//         (a 600 × 600 PNG decoded and scaled by the worker, kept in a fresh cache), the answers
//         that came meanwhile are taken in and scaled to the cells, and the view is painted;
//         steps come at a display's pace (16 ms apart) so covers arrive while scrolling
//   up:   the same steps back up, the covers of the cells passed over looked up again
// Figures are the interface thread's CPU milliseconds per frame: median, 95th percentile and
// worst of the steps, with the covers taken in during the pass.

#include "app/controller/AlbumCovers.h"
#include "app/ui/AlbumGridModel.h"
#include "app/ui/AlbumGridView.h"

#include <QApplication>
#include <QBuffer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace {

using namespace quavera;

constexpr int kAlbums = 10'000;
constexpr int kSteps = 150;

double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
    double median = 0;
    double p95 = 0;
    double worst = 0;
};

Figures figuresOf(std::vector<double> frames) {
    std::sort(frames.begin(), frames.end());
    return {frames[frames.size() / 2], frames[frames.size() * 95 / 100], frames.back()};
}

// One frame per step: the scroll, the events it brings (cover asks and answers), the paint.
std::vector<double> scroll(QAbstractScrollArea& view, int step, int steps) {
    std::vector<double> frames;
    QScrollBar* bar = view.verticalScrollBar();
    for (int i = 0; i < steps; ++i) {
        const double start = threadMilliseconds();
        bar->setValue(bar->value() + step);
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        frames.push_back(threadMilliseconds() - start);
        QThread::msleep(16);
    }
    return frames;
}

std::string pngCover() {
    QImage image(600, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 600, 600);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

void print(const char* what, const Figures& f, int covers) {
    std::printf("  %-38s %7.2f %7.2f %7.2f %7d\n", what, f.median, f.p95, f.worst, covers);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir cache;
    const std::string cover = pngCover();

    SongList songs;
    for (int album = 0; album < kAlbums; ++album)
        for (int track = 1; track <= 2; ++track) {
            auto song = std::make_shared<SongObj>();
            SongProperties& p = song->properties();
            p.album = "Album " + std::to_string(album);
            p.artist = "Artist " + std::to_string(album / 3);
            p.trackNumber = Number(track);
            p.fpath = "/bench/" + std::to_string(album) + "-" + std::to_string(track) + ".flac";
            songs.push_back(std::move(song));
        }

    AlbumGridModel model;
    AlbumCovers* covers = nullptr;
    int answers = 0;
    coverart::CoverArtLoader loader(
        cache.path().toStdString(),
        [&](int viewer, const std::string& path, const QImage& image) {
            ++answers;
            covers->answer(viewer, path, image);
        },
        [&](const std::string&) { return std::optional(coverart::CoverImage{cover}); });
    AlbumCovers albumCovers(model, loader);
    covers = &albumCovers;
    QImage placeholder(300, 300, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    model.setPlaceholder(placeholder);
    model.setCoverSide(160);
    ReadingKeys keys;
    model.setGrid(AlbumGrid(songs, keys));

    AlbumGridView grid(model);
    QObject::connect(&grid, &AlbumGridView::visibleCellsChanged, [&] {
        const auto [first, last] = grid.visibleCells();
        albumCovers.showCells(first, last);
    });
    grid.resize(1000, 700);
    grid.show();
    QCoreApplication::processEvents();

    QStringList lines;
    for (int i = 0; i < kAlbums; ++i)
        lines << QStringLiteral("Album %1").arg(i);
    QStringListModel plainModel(lines);
    QListView plain;
    plain.setModel(&plainModel);
    plain.setUniformItemSizes(true);
    plain.resize(1000, 700);
    plain.show();
    QCoreApplication::processEvents();

    QListView& list = *grid.list();
    const int step = list.viewport()->height() / 3;
    answers = 0;
    const Figures down = figuresOf(scroll(list, step, kSteps));
    const int downCovers = std::exchange(answers, 0);
    const Figures up = figuresOf(scroll(list, -step, kSteps));
    const int upCovers = answers;
    const Figures peer = figuresOf(scroll(plain, step, kSteps));

    std::printf("album grid scrolled over %d albums, %d steps of %d px "
                "(interface thread CPU ms per frame)\n",
                model.rowCount(), kSteps, step);
    std::printf("  %-38s %7s %7s %7s %7s\n", "", "median", "p95", "worst", "covers");
    print("grid scrolled down, covers loading:", down, downCovers);
    print("grid scrolled up, covers loading:", up, upCovers);
    print("peer: plain list of 10,000 lines:", peer, 0);
    std::printf("  worst grid frame / peer's worst: %.2f; / 16 ms budget: %.2f\n",
                std::max(down.worst, up.worst) / peer.worst, std::max(down.worst, up.worst) / 16.0);
    return 0;
}
