#include "tests/support/ControllerFixture.h"

#include "app/ui/MyWindow.h"
#include "platform/core/NotificationNames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace quavera::test {

bool eventually(const std::function<bool()>& done, int ms) {
    QTimer wake;
    wake.start(20);
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

void ControllerFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    // The library store, cover art and any settings stay in this test's folder, never the user's.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    defaults = std::make_unique<Defaults>(defaultsPath());
}

void ControllerFixture::start() {
    controller = std::make_unique<Controller>(*defaults);
    buildInterface(*controller);
    controller->awakeFromNib();
}

void ControllerFixture::restart() {
    stop();
    start();
    finishLaunching();
}

void ControllerFixture::launchWithLibrary(const std::string& xml) {
    QFile file(libraryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.data(), static_cast<qint64>(xml.size()));
    file.close();
    defaults->setObjectForKey(libraryPath(), QStringLiteral("QuaveraLibraryPath"));
    start();
    finishLaunching();
}

void ControllerFixture::finishLaunching() {
    NotificationCenter::defaultCenter().post(
        notifications::NSApplicationWillFinishLaunchingNotification);
    waitForLibrary();
}

void waitForLibrary(Controller& controller) {
    QTimer wake; // so that the deadline is seen even when nothing else happens
    wake.start(100);
    QDeadlineTimer deadline(60000);
    while (controller.isLoadingLibrary() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_FALSE(controller.isLoadingLibrary()) << "the library did not arrive";
}

void ControllerFixture::TearDown() {
    stop();
}

void ControllerFixture::stop() {
    if (controller) {
        controller->applicationWillTerminate();
        // The interface description's top-level windows are the controller's to free; the
        // equalizer, a tool window of the main window, goes before it.
        delete controller->equalizer;
        delete controller->mainWindow;
        delete controller->smallWindow;
        delete controller->prefsWindow;
        delete controller->visWnd;
    }
    controller.reset();
}

} // namespace quavera::test
