// Show in Files on a private session bus (the test runs under dbus-run-session): the file
// manager's ShowItems when one is on the bus, xdg-open on the folder when none answers.
#include "app/desktop/ShowInFiles.h"

#include <QDBusConnection>
#include <QTest>
#include <gtest/gtest.h>

namespace quavera::test {

namespace {

class FileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
    // Starts with a text no caller sends, so that the empty id expected later proves a call was
    // made.
    QString startupId = QStringLiteral("(not called)");

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startup) {
        shown = uris;
        startupId = startup;
    }
};

struct Started {
    QStringList called;
    // The function returned holds a pointer to this object, so the object must outlive each use of
    // it. Answering true tells the caller that the program started.
    ProgramStarter starter() {
        return [this](const QString& program, const QStringList& arguments) {
            called = QStringList{program} + arguments;
            return true;
        };
    }
};

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

} // namespace

TEST(ShowInFiles, WithNoFileManagerOnTheBusTheFolderIsOpened) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        << "run under dbus-run-session";
    Started started;
    showInFiles(QStringLiteral("/music/Some Folder/a song.mp3"), started.starter());
    // The fallback comes only after the bus has answered, so the test runs the event loop for up
    // to ten seconds until a program is started.
    QTRY_VERIFY_WITH_TIMEOUT(!started.called.isEmpty(), 10000);
    // xdg-open gets the folder, not the song: opening the song would play it in some program.
    EXPECT_EQ(started.called, (QStringList{"xdg-open", "/music/Some Folder"}));
}

TEST(ShowInFiles, TheFileManagerOnTheBusShowsTheFile) {
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("files"));
    FileManager manager;
    // The object goes up before the name is taken, so a caller that finds the name also finds the
    // object.
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(kService));
    Started started;
    showInFiles(QStringLiteral("/music/Some Folder/a song.mp3"), started.starter());
    QTRY_COMPARE_WITH_TIMEOUT(manager.shown, QStringList{"file:///music/Some Folder/a song.mp3"},
                              10000);
    EXPECT_EQ(manager.startupId, QString());
    // Leaves time for a fallback that would come late; without it the next check could pass too
    // early.
    QTest::qWait(100);
    EXPECT_TRUE(started.called.isEmpty());
    // Gives the name back, so that a test needing a bus without a file manager can run afterwards.
    bus.unregisterService(kService);
}

} // namespace quavera::test

#include "ShowInFilesBusTest.moc"
