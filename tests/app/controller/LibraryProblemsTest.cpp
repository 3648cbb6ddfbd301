// What the window tells about a library that is not as it should be: a file that gives no
// library, songs whose files are missing, Find Missing Songs; and the preferences' OK loading the
// library it names.
#include "app/controller/MusicFolders.h"
#include "app/ui/MyTableView.h"
#include "app/ui/NoticeBar.h"
#include "app/ui/TableModel.h"
#include "platform/core/NotificationNames.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>

namespace quavera::test {

namespace {

// Starts the whole controller on prepared library files and checks what the user is told: the
// notice bar, the colour of song rows, the count in the status line and the dialogs. A test writes
// its files, launches or reloads, and waits for the library before looking. Results that come
// later, such as the missing count or an alert, are polled with runUntil. Answers to dialogs are
// queued before the action that asks. Where settings must outlast the controller, the test
// restarts it or reads the defaults file afresh.
void writeFile(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).path());
    std::ofstream(path.toStdString()) << text;
}

std::string locationOf(const QString& path) {
    return "file://" + QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded).mid(7).toStdString();
}

class LibraryProblems : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // The default library path lies in this test's folder.
        home_ = qgetenv("HOME");
        // Has to happen before a test launches the controller, or the default path would lead to
        // the real home folder and its library.
        qputenv("HOME", dir.path().toUtf8());
    }
    void TearDown() override {
        ControllerFixture::TearDown();
        // The variable belongs to the whole process, so it is put back for the tests that run
        // afterwards, once the fixture has finished with it.
        qputenv("HOME", home_);
    }

    int songRows() const { return controller->numberOfRowsInTableView(controller->mainList); }
    // Gives an empty string while no notice is showing, whatever text the bar still holds, so
    // isEmpty() means that the user sees no message.
    QString notice() const {
        return controller->noticeBar->isShowingNotice() ? controller->noticeBar->text() : QString();
    }
    // Asks for the rows as the song table does when it shows them.
    bool rowLooksMissing(int row) const {
        TableModel* model = controller->mainList->tableModel();
        // A cell counts as marked when the model supplies a text colour of its own; an ordinary
        // row gives an invalid value and keeps the table's colour.
        return model->data(model->index(row, 1), Qt::ForegroundRole).isValid();
    }
    // The condition is called on each turn of the loop and once more in the final assertion, so it
    // must be cheap and free of side effects.
    void runUntil(const std::function<bool()>& done) {
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(done());
    }

    QByteArray home_;
};

} // namespace

TEST_F(LibraryProblems, MalformedFileIsNamedWithLineAndColumnAndTheTableEmpties) {
    launchWithLibrary(
        LibraryXml().addTrack(track(1, "Song")).addPlaylist(playlist("Library", {1})).str());
    ASSERT_EQ(songRows(), 1);
    EXPECT_TRUE(notice().isEmpty());

    writeFile(libraryPath(), "<plist>\n<dict>\n<key>Tracks</key>\n<dict>\n</array>\n</dict>\n"
                             "</plist>\n");
    controller->loadLibrary();
    waitForLibrary();

    // The songs shown before do not stay behind when the reload fails; both the song table and the
    // source list end up with no rows.
    EXPECT_EQ(songRows(), 0);
    EXPECT_EQ(controller->numberOfRowsInTableView(controller->sourceList), 0);
    EXPECT_TRUE(notice().contains(libraryPath())) << notice().toStdString();
    EXPECT_TRUE(notice().contains(QStringLiteral("line 5, column 1"))) << notice().toStdString();
    EXPECT_TRUE(notice().contains(QStringLiteral("mismatched end tag"))) << notice().toStdString();

    // A good file again takes the message away.
    writeFile(libraryPath(), LibraryXml().addTrack(track(1, "Song")).str());
    controller->loadLibrary();
    waitForLibrary();
    EXPECT_TRUE(notice().isEmpty());
}

TEST_F(LibraryProblems, MissingFileIsReportedOnlyWhenItWasExpected) {
    // Nothing configured and no iTunes file: Quavera's own library, no message.
    start();
    finishLaunching();
    EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();

    // The default file that was there and is gone.
    const QString itunes = dir.filePath(QStringLiteral("Music/iTunes/iTunes Music Library.xml"));
    // Loading this file once successfully is what makes it expected. Its absence gave no message
    // at launch, yet the same absence after the removal below must be reported.
    writeFile(itunes, LibraryXml().addTrack(track(1, "Song")).str());
    controller->loadLibrary();
    waitForLibrary();
    EXPECT_TRUE(notice().isEmpty());
    QFile::remove(itunes);
    controller->loadLibrary();
    waitForLibrary();
    EXPECT_TRUE(notice().contains(QStringLiteral("is missing"))) << notice().toStdString();
    EXPECT_TRUE(notice().contains(itunes)) << notice().toStdString();
}

TEST_F(LibraryProblems, ConfiguredFileThatIsMissingIsReported) {
    // Set before start() so that the controller finds the path in its settings when it launches. A
    // path named there is expected to exist even if it was never loaded.
    defaults->setObjectForKey(dir.filePath(QStringLiteral("gone.xml")),
                              QStringLiteral("QuaveraLibraryPath"));
    start();
    finishLaunching();
    EXPECT_TRUE(notice().contains(dir.filePath(QStringLiteral("gone.xml"))))
        << notice().toStdString();
    EXPECT_TRUE(notice().contains(QStringLiteral("No such file"))) << notice().toStdString();
}

TEST_F(LibraryProblems, MissingSongsAreMarkedAndCounted) {
    const QString here = dir.filePath(QStringLiteral("here.mp3"));
    // The contents are no sound at all: for this mark it matters only that a file exists at the
    // song's location.
    writeFile(here, "not really sound");
    launchWithLibrary(LibraryXml()
                          .addTrack(track(1, "A here", "X", locationOf(here)))
                          .addTrack(track(2, "B gone", "X", locationOf(dir.filePath("b.mp3"))))
                          .addTrack(track(3, "C gone", "X", locationOf(dir.filePath("c.mp3"))))
                          .addPlaylist(playlist("Library", {1, 2, 3}))
                          .str());
    ASSERT_EQ(songRows(), 3);
    // Sorted by name: A, B, C.
    EXPECT_FALSE(rowLooksMissing(0));
    EXPECT_TRUE(rowLooksMissing(1));
    EXPECT_TRUE(rowLooksMissing(2));
    // The total reaches the status line only after the songs have been checked, so it is waited
    // for rather than read at once.
    runUntil([&] {
        return controller->statusLine->text().endsWith(QStringLiteral(", 2 songs missing"));
    });
}

// The count is of every song, not of the rows the table has asked for so far.
TEST_F(LibraryProblems, EverySongIsCountedWithoutItsRowBeingShownAndKeptCurrent) {
    LibraryXml xml;
    std::string entries;
    for (int id = 1; id <= 40; ++id) {
        const QString file = dir.filePath(QStringLiteral("%1.mp3").arg(id));
        // Ids 4, 8 and so on up to 40 get a file, which makes 10 present and 30 missing out of 40.
        if (id % 4 == 0)
            writeFile(file, "x");
        xml.addTrack(track(id, std::to_string(id), "X", locationOf(file)));
        entries += "<dict>" + kv("Track ID", integer(id)) + "</dict>";
    }
    launchWithLibrary(xml.addPlaylist(kv("Name", str("Library")) +
                                      kv("Playlist Items", "<array>" + entries + "</array>"))
                          .str());
    runUntil([&] {
        return controller->statusLine->text().endsWith(QStringLiteral(", 30 songs missing"));
    });

    // A disk that comes or goes has every song looked at again.
    QFile::remove(dir.filePath(QStringLiteral("4.mp3")));
    // The notification stands in for a real unmount and sets off the new check. Song 4 was one of
    // the ten present, so the count goes from 30 to 31.
    NotificationCenter::workspaceCenter().post(notifications::NSWorkspaceDidUnmountNotification);
    runUntil([&] {
        return controller->statusLine->text().endsWith(QStringLiteral(", 31 songs missing"));
    });
}

TEST_F(LibraryProblems, FindMissingSongsMapsAWindowsLibrarysSongsOutsideItsMusicFolder) {
    LibraryXml xml;
    // The songs are in Downloads, outside this Music Folder, so naming another music folder could
    // not reach them. Only a mapping from the old place to the new one can.
    xml.addRoot(
        kv("Music Folder", str("file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/")));
    const QString copied = dir.filePath(QStringLiteral("Music"));
    const char* files[] = {"Artist/Album/1.mp3", "Artist/Album/2.mp3", "Other/B/3.mp3"};
    int id = 1;
    for (const char* file : files) {
        // The copies keep the tail of the old path, such as Artist/Album/1.mp3, and only the part
        // before it differs. That common tail is what links a missing song to its file.
        writeFile(copied + "/" + file, "x");
        xml.addTrack(track(id, std::to_string(id), "X",
                           std::string("file://localhost/C:/Users/ann/Downloads/") + file));
        ++id;
    }
    launchWithLibrary(xml.addPlaylist(playlist("Library", {1, 2, 3})).str());
    // Queued before the search starts, since the alert takes its answer from this list when it
    // comes up. Zero is the index of the chosen button.
    dialogs.alertAnswers.push_back(0); // Use This Folder

    controller->findMissingSongs(nullptr);
    runUntil([&] { return !dialogs.alerts.empty(); });
    EXPECT_TRUE(
        dialogs.alerts.front().messageText.contains(QStringLiteral("C:/Users/ann/Downloads")))
        << dialogs.alerts.front().messageText.toStdString();
    // Accepting the proposal loads the library again, and the new paths can be seen only after
    // that load.
    waitForLibrary();

    const auto expectMapped = [&] {
        const SongList& songs = controller->library().fullArray();
        ASSERT_EQ(songs.size(), 3u);
        for (std::size_t i = 0; i < songs.size(); ++i)
            EXPECT_EQ(songs[i]->properties().fpath, QString(copied + "/" + files[i]).toStdString());
    };
    expectMapped();
    // The music folder field stays empty because a mapping was kept, not a folder. The restart
    // that follows shows that the mapping was stored and is applied at the next launch.
    EXPECT_TRUE(controller->musicFolder->text().isEmpty());
    restart();
    expectMapped();
}

TEST_F(LibraryProblems, FindMissingSongsOffersTheFolderThatHoldsThemAndAppliesIt) {
    // Here the songs lie below the library's own Music Folder, so replacing that one folder finds
    // all three and no mapping is needed.
    const std::string mac = "file:///Users/nobody/Music/iTunes/iTunes%20Media/";
    LibraryXml xml;
    xml.addRoot(kv("Music Folder", str(mac)));
    const QString copied = dir.filePath(QStringLiteral("iTunes Media"));
    const char* files[] = {"Music/A/1.mp3", "Music/A/2.mp3", "Music/B/3.mp3"};
    int id = 1;
    for (const char* file : files) {
        writeFile(copied + "/" + file, "x");
        xml.addTrack(track(id, std::to_string(id), "X", mac + file));
        ++id;
    }
    launchWithLibrary(xml.addPlaylist(playlist("Library", {1, 2, 3})).str());
    dialogs.alertAnswers.push_back(0); // Use This Folder

    controller->findMissingSongs(nullptr);
    runUntil([&] { return !dialogs.alerts.empty(); });
    EXPECT_TRUE(dialogs.alerts.front().messageText.contains(copied))
        << dialogs.alerts.front().messageText.toStdString();
    waitForLibrary();

    EXPECT_EQ(controller->musicFolder->text(), copied);
    // A second Defaults on the same file sees what was written to disk, not merely what the
    // controller holds in memory. The folder is looked up by the key of the loaded library.
    Defaults fresh(defaultsPath());
    EXPECT_EQ(MusicFolders(fresh).folderFor(controller->storeSession()->libraryKey()), copied);
    EXPECT_EQ(controller->library().fullArray().at(0)->properties().fpath,
              QString(copied + "/Music/A/1.mp3").toStdString());
    ASSERT_EQ(songRows(), 3);
    // The rows must lose their mark too, not just have new paths underneath.
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(rowLooksMissing(row)) << row;
}

TEST_F(LibraryProblems, ConfirmingPreferencesWithAnotherLibraryLoadsIt) {
    launchWithLibrary(
        LibraryXml().addTrack(track(1, "Alpha")).addPlaylist(playlist("Library", {1})).str());
    const QString other = dir.filePath(QStringLiteral("Other.xml"));
    writeFile(other,
              LibraryXml().addTrack(track(7, "Beta")).addPlaylist(playlist("Library", {7})).str());

    controller->prefsWindow->show();
    controller->libPath->setText(other);
    controller->prefsOkButton->click();
    // The click only begins the load, so the old library may still be shown here; the songs are
    // compared after the wait.
    ASSERT_TRUE(controller->isLoadingLibrary());
    waitForLibrary();

    ASSERT_EQ(controller->library().fullArray().size(), 1u);
    EXPECT_EQ(controller->library().fullArray().front()->properties().name, "Beta");
    EXPECT_EQ(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraLibraryPath")).toString(),
        other);

    // OK with nothing changed reads nothing again.
    controller->prefsOkButton->click();
    // The field still holds the path already loaded, so this second click must not begin a load.
    EXPECT_FALSE(controller->isLoadingLibrary());
}

} // namespace quavera::test
