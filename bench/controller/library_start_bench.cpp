// Start-up with a library: from the start of the interface to the main window on screen, and
// to the first playlist's songs in the song table, with the longest stall of the interface
// thread in between. "background" is the application as it starts; "waiting" is its peer, the
// same load with the window shown only once the songs are there, as a loader on the
// interface thread does it.
// usage: library_start_bench background|waiting LIBRARY.xml
#include "app/controller/Controller.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "platform/core/Defaults.h"
#include "platform/core/HugePageHeap.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

template <typename Done> void runEventsUntil(Done done) {
    QTimer wake;
    wake.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char** argv) {
    // As the application runs.
    quavera::growHeapsInLargeSteps();
    const bool waiting = argc == 3 && !std::strcmp(argv[1], "waiting");
    if (argc != 3 || (!waiting && std::strcmp(argv[1], "background"))) {
        std::fprintf(stderr, "usage: %s background|waiting LIBRARY.xml\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    quavera::Defaults defaults(dir.filePath(QStringLiteral("defaults.conf")));
    defaults.setObjectForKey(QString::fromLocal8Bit(argv[2]), QStringLiteral("QuaveraLibraryPath"));

    const auto begin = Clock::now();
    quavera::Controller controller(defaults);
    quavera::buildInterface(controller);
    controller.awakeFromNib();
    quavera::NotificationCenter::defaultCenter().post(
        quavera::notifications::NSApplicationWillFinishLaunchingNotification);
    if (waiting)
        runEventsUntil([&] { return !controller.isLoadingLibrary(); });
    controller.mainWindow->show();
    runEventsUntil([&] {
        return controller.mainWindow->windowHandle() &&
               controller.mainWindow->windowHandle()->isExposed();
    });
    const double window = millisSince(begin);

    // The interface thread's longest gap between two ticks while the songs are on their way.
    double longestStall = 0;
    auto lastTick = Clock::now();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, millisSince(lastTick));
        lastTick = Clock::now();
    });
    ticks.start(5);
    runEventsUntil(
        [&] { return !controller.isLoadingLibrary() && controller.mainList->numberOfRows() > 0; });
    const double songs = millisSince(begin);
    longestStall = std::max(longestStall, millisSince(lastTick));

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("window_ms=%.1f songs_ms=%.1f stall_ms=%.1f rows=%d cpu_ms=%.0f peak_rss_mb=%.0f\n",
                window, songs, waiting ? 0.0 : longestStall, controller.mainList->numberOfRows(),
                (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
                usage.ru_maxrss / 1024.0);
    // The windows belong to the interface description, not to the controller.
    delete controller.mainWindow;
    std::fflush(stdout);
    std::_Exit(0); // freeing a million songs is not part of the figure
}
