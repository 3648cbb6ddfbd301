// The preference "Music folder on this computer": read at start, chosen or typed in the
// preferences window, stored on OK, and applied to the library whenever it changes.
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QLineEdit>
#include <QPushButton>
#include <fstream>

namespace quavera::test {

namespace {

const QString kMusicFolderKey = QStringLiteral("QuaveraMusicFolder");
const std::string kWindowsPath = "/C:/Users/ann/Music/iTunes/iTunes Media/Music/a b.mp3";

class MusicFolderPreference : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        const QString library = dir.filePath(QStringLiteral("Library.xml"));
        std::ofstream(library.toStdString())
            << LibraryXml()
                   .addRoot(kv("Music Folder",
                               str("file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/")))
                   .addTrack(track(1, "Song", "Artist",
                                   "file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/"
                                   "Music/a%20b.mp3"))
                   .str();
        defaults->setObjectForKey(library, QStringLiteral("QuaveraLibraryPath"));
    }

    void launch() {
        start();
        controller->finishLaunch({});
        waitForLibrary();
    }
    std::string songPath() const {
        return controller->library.fullArray().at(0)->properties().fpath;
    }
    QVariant stored() const { return Defaults(defaultsPath()).objectForKey(kMusicFolderKey); }
};

} // namespace

TEST_F(MusicFolderPreference, UnsetLeavesPathsAsTheLibraryNamesThem) {
    launch();
    EXPECT_TRUE(controller->musicFolder->text().isEmpty());
    EXPECT_EQ(songPath(), kWindowsPath);
}

TEST_F(MusicFolderPreference, StoredFolderIsShownAndAppliedAtLaunch) {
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
    EXPECT_EQ(stored().toString(), QStringLiteral("/srv/music"));
    EXPECT_EQ(songPath(), "/srv/music/Music/a b.mp3");

    controller->musicFolder->clear();
    controller->prefsOkButton->click();
    waitForLibrary();
    EXPECT_FALSE(stored().isValid());
    EXPECT_EQ(songPath(), kWindowsPath);
}

TEST_F(MusicFolderPreference, ChoosingAFolderAppliesItBeforeItIsStored) {
    launch();
    dialogs.openAnswers.push_back(QStringList{QStringLiteral("/media/ann/Music")});
    controller->chooseMusicFolderButton->click();
    waitForLibrary();
    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    EXPECT_TRUE(dialogs.openPanels[0].canChooseDirectories);
    EXPECT_FALSE(dialogs.openPanels[0].allowsMultipleSelection);
    EXPECT_EQ(controller->musicFolder->text(), QStringLiteral("/media/ann/Music"));
    EXPECT_EQ(songPath(), "/media/ann/Music/Music/a b.mp3");
    EXPECT_FALSE(stored().isValid());
}

TEST_F(MusicFolderPreference, CancellingThePanelChangesNothing) {
    defaults->setObjectForKey(QStringLiteral("/srv/music"), kMusicFolderKey);
    launch();
    controller->chooseMusicFolderButton->click();
    waitForLibrary();
    EXPECT_EQ(controller->musicFolder->text(), QStringLiteral("/srv/music"));
    EXPECT_EQ(songPath(), "/srv/music/Music/a b.mp3");
}

} // namespace quavera::test
