// Searching and sorting as the user feels them: from a key pressed in the search field, or a
// click on a column header, to the song table painted again (the list rebuilt, the model reset,
// the selection kept, the status line, the files of the rows shown looked at), in wall time and
// in processor time of the interface thread; beside, in the same run, the bare search and sort
// of the library's own lists over the same file, with the same texts and columns.
// usage: search_sort_bench LIBRARY.xml
#include "app/controller/Controller.h"
#include "app/library/Library.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/TableModel.h"
#include "platform/core/Defaults.h"
#include "platform/core/HugePageHeap.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time, processor time of this thread, and of the whole process (the bare sort shares its
// work with a second thread). On a busy machine the processor times are the ones to compare.
struct Cost {
    double wallMs = 0;
    double threadCpuMs = 0;
    double processCpuMs = 0;
};

double cpuMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Cost costOf(const std::function<void()>& work) {
    const double thread = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto begin = Clock::now();
    work();
    return {std::chrono::duration<double, std::milli>(Clock::now() - begin).count(),
            cpuMs(CLOCK_THREAD_CPUTIME_ID) - thread, cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process};
}

template <typename Done> void runEventsUntil(Done done) {
    QTimer wake;
    wake.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Counts the paints of a widget, so that a step ends when the table has been drawn.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// One user step: the event sent, then the events it leads to, up to the table's next paint.
Cost untilPainted(PaintWatch& watch, const std::function<void()>& send) {
    return costOf([&] {
        const int before = watch.paints;
        send();
        while (watch.paints == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    });
}

void press(QWidget* widget, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

void click(QWidget* widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &up);
}

struct Step {
    std::string what;
    Cost felt; // through the interface
    Cost bare; // the library's own operation
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void printSummary(const char* name, const std::vector<Step>& steps) {
    std::vector<double> wall, cpu, bare, bareCpu;
    for (const Step& step : steps) {
        wall.push_back(step.felt.wallMs);
        cpu.push_back(step.felt.threadCpuMs);
        bare.push_back(step.bare.wallMs);
        bareCpu.push_back(step.bare.processCpuMs);
    }
    const auto worst = [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    };
    std::printf("%-10s median  %8.1f %8.1f %8.1f %8.1f %6.1fx %6.1fx\n", name, median(wall),
                median(cpu), median(bare), median(bareCpu),
                median(wall) / std::max(median(bare), 0.01),
                median(cpu) / std::max(median(bareCpu), 0.01));
    std::printf("%-10s worst   %8.1f %8.1f %8.1f %8.1f %6.1fx %6.1fx\n", name, worst(wall),
                worst(cpu), worst(bare), worst(bareCpu), worst(wall) / std::max(worst(bare), 0.01),
                worst(cpu) / std::max(worst(bareCpu), 0.01));
}

} // namespace

int main(int argc, char** argv) {
    quavera::growHeapsInLargeSteps();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY.xml\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    quavera::Defaults defaults(dir.filePath(QStringLiteral("defaults.conf")));
    defaults.setObjectForKey(QString::fromLocal8Bit(argv[1]), QStringLiteral("QuaveraLibraryPath"));

    quavera::Controller controller(defaults);
    quavera::buildInterface(controller);
    controller.awakeFromNib();
    quavera::NotificationCenter::defaultCenter().post(
        quavera::notifications::NSApplicationWillFinishLaunchingNotification);
    controller.mainWindow->resize(1100, 700);
    controller.mainWindow->show();
    runEventsUntil([&] {
        return !controller.isLoadingLibrary() && controller.mainList->numberOfRows() > 0 &&
               !controller.findChild<QTimer*>(QStringLiteral("searchFormsAhead"));
    });
    // A few songs selected, as a user has them, so that the selection is followed.
    for (const int row : {3, 5, 8})
        controller.mainList->selectRow(row, true);
    QCoreApplication::processEvents();

    quavera::Library bare;
    bare.loadLibrary(argv[1]);
    bare.showList(0);

    PaintWatch painted(controller.mainList->viewport());
    std::vector<Step> keys;
    const QString typed = QStringLiteral("love");
    for (int n = 1; n <= typed.size(); ++n) {
        const QString key = typed.mid(n - 1, 1);
        const Cost felt = untilPainted(painted, [&] {
            press(controller.searchField, Qt::Key_A + (key[0].unicode() - 'a'), key);
        });
        const Cost plain = costOf([&] { bare.search(typed.left(n).toStdString()); });
        keys.push_back({"type \"" + typed.left(n).toStdString() + "\"", felt, plain});
    }
    for (int n = typed.size() - 1; n >= 0; --n) {
        const Cost felt = untilPainted(
            painted, [&] { press(controller.searchField, Qt::Key_Backspace, QString()); });
        const Cost plain = costOf([&] { bare.search(typed.left(n).toStdString()); });
        keys.push_back({"back to \"" + typed.left(n).toStdString() + "\"", felt, plain});
    }

    std::vector<Step> sorts;
    QHeaderView* header = controller.mainList->horizontalHeader();
    const auto* model = controller.mainList->tableModel();
    struct Click {
        const char* column;
        bool ascending;
    };
    // The list shows by name, ascending: a click on "name" turns it round.
    for (const Click c : {Click{"name", false}, Click{"artist", true}, Click{"artist", false},
                          Click{"album", true}, Click{"time", true}, Click{"name", true}}) {
        const int section = model->columnIndex(QLatin1String(c.column));
        if (section < 0)
            continue;
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        const Cost felt = untilPainted(
            painted, [&] { click(header->viewport(), QPoint(x, header->height() / 2)); });
        const Cost plain = costOf([&] { bare.sortWithDescriptor({c.column, c.ascending}); });
        sorts.push_back(
            {std::string("sort by ") + c.column + (c.ascending ? " up" : " down"), felt, plain});
    }

    std::printf("%zu songs, %d rows shown\n", controller.library().fullArray().size(),
                controller.mainList->numberOfRows());
    // felt_cpu: the interface thread's; bare_cpu: the whole process's.
    std::printf("%-22s %8s %9s %8s %9s\n", "step", "felt_ms", "felt_cpu", "bare_ms", "bare_cpu");
    for (const auto* steps : {&keys, &sorts})
        for (const Step& step : *steps)
            std::printf("%-22s %8.1f %9.1f %8.1f %9.1f\n", step.what.c_str(), step.felt.wallMs,
                        step.felt.threadCpuMs, step.bare.wallMs, step.bare.processCpuMs);
    std::printf("\n%-17s %8s %8s %8s %8s %7s %7s\n", "", "felt_ms", "felt_cpu", "bare_ms",
                "bare_cpu", "wall", "cpu");
    printSummary("keystroke", keys);
    printSummary("sort", sorts);
    delete controller.mainWindow;
    std::fflush(stdout);
    std::_Exit(0); // freeing the songs is not part of the figures
}
