// The preference "Music folder on this computer": read at start, chosen or typed in the
// preferences window, stored on OK for the library shown, and applied to the library whenever
// it changes.
#include "app/controller/MusicFolders.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

namespace quavera::test {

namespace {

// The single key that held the folder for whichever library was open. Tests plant it before launch
// to see it taken over.
const QString kMusicFolderKey = QStringLiteral("QuaveraMusicFolder");
// The path as read from the library's URL when no folder is set: the slash before the drive letter
// stays and %20 becomes a space.
const std::string kWindowsPath = "/C:/Users/ann/Music/iTunes/iTunes Media/Music/a b.mp3";

// Writes two libraries of one track each, so that songPath shows at once which library is open and
// which folder its paths are built on.
class MusicFolderPreference : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before anything reads it. The track lies in Music/ below the library's own
        // folder; with /srv/music in place of that folder it becomes /srv/music/Music/a b.mp3.
        std::ofstream(windowsLibrary().toStdString())
            << LibraryXml()
                   .addRoot(kv("Music Folder",
                               str("file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/")))
                   .addTrack(track(1, "Song", "Artist",
                                   "file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/"
                                   "Music/a%20b.mp3"))
                   .str();
        // A library made here, by another name: its own folder is a Linux one.
        std::ofstream(linuxLibrary().toStdString())
            << LibraryXml()
                   .addRoot(kv("Library Persistent ID", str("00000000000000AB")))
                   .addRoot(kv("Music Folder", str("file:///home/ann/Music/")))
                   .addTrack(track(1, "Song", "Artist", "file:///home/ann/Music/a%20b.mp3"))
                   .str();
        // Set before the controller starts, so each test launches on the Windows library.
        defaults->setObjectForKey(windowsLibrary(), QStringLiteral("QuaveraLibraryPath"));
    }
    QString windowsLibrary() const { return dir.filePath(QStringLiteral("Library.xml")); }
    QString linuxLibrary() const { return dir.filePath(QStringLiteral("Linux.xml")); }

    // The library loads in the background, so paths may be read only after waitForLibrary.
    // Anything planted in the defaults has to be there before this call.
    void launch() {
        start();
        controller->finishLaunch({});
        waitForLibrary();
    }
    // Each library has one track, so index 0 is that track; an empty library would make at(0)
    // fail.
    std::string songPath() const {
        return controller->library().fullArray().at(0)->properties().fpath;
    }
    // The folder kept for the library shown, as a new start reads it.
    QString stored() const {
        // A second Defaults on the same file sees what was written out, not what the controller
        // merely holds in memory. The lookup uses the key of the library now shown, so the answer
        // changes after openLibrary.
        Defaults fresh(defaultsPath());
        return MusicFolders(fresh).folderFor(controller->storeSession()->libraryKey());
    }
    void openLibrary(const QString& path) {
        // The answer is queued first, because the panel takes it while changeLabraryPath runs.
        dialogs.openAnswers.push_back(QStringList{path});
        controller->changeLabraryPath(nullptr);
        waitForLibrary();
    }
};

} // namespace

TEST_F(MusicFolderPreference, UnsetLeavesPathsAsTheLibraryNamesThem) {
    launch();
    EXPECT_TRUE(controller->musicFolder->text().isEmpty());
    EXPECT_EQ(songPath(), kWindowsPath);
    // What the field stands for is shown beside it.
    EXPECT_TRUE(controller->libraryFolderNote->text().contains(
        QStringLiteral("C:/Users/ann/Music/iTunes/iTunes Media")));
}

// Return is tried in both text fields, and each time the result has to be that of OK: the value is
// stored, the library loads and the window closes.
TEST_F(MusicFolderPreference, ReturnInATextFieldPressesOk) {
    launch();
    controller->prefsWindow->show();
    controller->musicFolder->setText(QStringLiteral("/srv/music"));
    QTest::keyClick(controller->musicFolder, Qt::Key_Return);
    waitForLibrary();
    EXPECT_EQ(stored(), QStringLiteral("/srv/music"));
    EXPECT_FALSE(controller->prefsWindow->isVisible());

    controller->prefsWindow->show();
    controller->libPath->setText(linuxLibrary());
    QTest::keyClick(controller->libPath, Qt::Key_Return);
    waitForLibrary();
    EXPECT_EQ(defaults->objectForKey(QStringLiteral("QuaveraLibraryPath")).toString(),
              linuxLibrary());
    // The folder stored for the first library must not follow to this one, whose track keeps its
    // own path.
    EXPECT_EQ(songPath(), "/home/ann/Music/a b.mp3");
}

TEST_F(MusicFolderPreference, StoredFolderIsShownAndAppliedAtLaunch) {
    // Has to be in the defaults before launch, since the folder is read at start and the first
    // load already uses it.
    defaults->setObjectForKey(QStringLiteral("/srv/music"), kMusicFolderKey);
    launch();
    EXPECT_EQ(controller->musicFolder->text(), QStringLiteral("/srv/music"));
    EXPECT_EQ(songPath(), "/srv/music/Music/a b.mp3");
}

TEST_F(MusicFolderPreference, ConfirmingStoresItAndReloadsTheLibrary) {
    launch();
    controller->prefsWindow->show();
    controller->musicFolder->setText(QStringLiteral("/srv/music"));
    controller->prefsOkButton->click();
    waitForLibrary();
    EXPECT_EQ(stored(), QStringLiteral("/srv/music"));
    EXPECT_EQ(songPath(), "/srv/music/Music/a b.mp3");

    // An empty field confirmed with OK removes the stored folder, and the reload brings back the
    // paths the library names.
    controller->musicFolder->clear();
    controller->prefsOkButton->click();
    waitForLibrary();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(songPath(), kWindowsPath);
}

// Choosing a folder and pressing OK are two steps: the panel's answer fills the field and reloads
// the songs, while the stored value waits for OK.
TEST_F(MusicFolderPreference, ChoosingAFolderAppliesItBeforeItIsStored) {
    launch();
    dialogs.openAnswers.push_back(QStringList{QStringLiteral("/media/ann/Music")});
    controller->chooseMusicFolderButton->click();
    waitForLibrary();
    // Guards the two lines below, which read the first panel.
    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    EXPECT_TRUE(dialogs.openPanels[0].canChooseDirectories);
    EXPECT_FALSE(dialogs.openPanels[0].allowsMultipleSelection);
    EXPECT_EQ(controller->musicFolder->text(), QStringLiteral("/media/ann/Music"));
    EXPECT_EQ(songPath(), "/media/ann/Music/Music/a b.mp3");
    // OK was not pressed, so a new start would still find no folder.
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(MusicFolderPreference, CancellingThePanelChangesNothing) {
    defaults->setObjectForKey(QStringLiteral("/srv/music"), kMusicFolderKey);
    launch();
    // No answer was queued, which the fake dialogs treat as a cancelled panel. The folder from
    // launch must then stay in both the field and the paths.
    controller->chooseMusicFolderButton->click();
    waitForLibrary();
    EXPECT_EQ(controller->musicFolder->text(), QStringLiteral("/srv/music"));
    EXPECT_EQ(songPath(), "/srv/music/Music/a b.mp3");
}

// Switching to another library does not carry the folder over; switching back brings it back,
// and a restart keeps both.
TEST_F(MusicFolderPreference, EachLibraryKeepsItsOwnFolder) {
    launch();
    controller->musicFolder->setText(QStringLiteral("/srv/music"));
    controller->prefsOkButton->click();
    waitForLibrary();

    // The folder stored for the Windows library must not show here, neither in the field nor in
    // the paths.
    openLibrary(linuxLibrary());
    EXPECT_TRUE(controller->musicFolder->text().isEmpty());
    EXPECT_EQ(songPath(), "/home/ann/Music/a b.mp3");
    controller->musicFolder->setText(QStringLiteral("/media/usb/Music"));
    controller->prefsOkButton->click();
    waitForLibrary();
    // This library's track lies directly in its music folder, so no Music/ is added:
    // /home/ann/Music/a b.mp3 becomes /media/usb/Music/a b.mp3.
    EXPECT_EQ(songPath(), "/media/usb/Music/a b.mp3");

    openLibrary(windowsLibrary());
    EXPECT_EQ(controller->musicFolder->text(), QStringLiteral("/srv/music"));
    EXPECT_EQ(songPath(), "/srv/music/Music/a b.mp3");

    restart(); // on the library last confirmed in the preferences, the Linux one
    EXPECT_EQ(controller->musicFolder->text(), QStringLiteral("/media/usb/Music"));
    EXPECT_EQ(songPath(), "/media/usb/Music/a b.mp3");
    // The restart showed the Linux library's folder; opening the other one shows that its folder
    // was kept on disk too.
    openLibrary(windowsLibrary());
    EXPECT_EQ(songPath(), "/srv/music/Music/a b.mp3");
}

// The one folder kept before each library had its own goes to the first library loaded.
TEST_F(MusicFolderPreference, TheFolderKeptBeforeGoesToTheFirstLibraryAlone) {
    defaults->setObjectForKey(QStringLiteral("/srv/music"), kMusicFolderKey);
    launch();
    EXPECT_EQ(stored(), QStringLiteral("/srv/music"));
    // The old key has to go once its value is taken over, or the next library without a folder
    // would claim it as well. A fresh Defaults checks this in the file.
    EXPECT_FALSE(Defaults(defaultsPath()).objectForKey(kMusicFolderKey).isValid());
    openLibrary(linuxLibrary());
    EXPECT_EQ(songPath(), "/home/ann/Music/a b.mp3");
}

} // namespace quavera::test
