// Adding music from the File menu and by dropping files, Quavera's own library, the welcome
// shown while the library is empty, and opening an iTunes library later.
#include "app/controller/MusicAdder.h"
#include "app/ui/FileDrop.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/NotAddedWindow.h"
#include "app/ui/NoticeBar.h"
#include "app/ui/Outlets.h"
#include "app/ui/WelcomePanel.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <fstream>

namespace quavera::test {

namespace {

// Drives a whole controller that starts without a library file: sound files are copied into a
// temporary folder, added through the menu or a drop, and the result is read back from the
// library's records, the notice bar and the widgets. Adding goes on after the action returns, so a
// test has to wait for it before it looks at the songs. Dialogs are answered from a queue that
// must be filled before the action that opens them. Several tests restart the controller to see
// what was stored.
struct Shown {
    std::string name;
    std::string artist;
    std::string album;
    std::int64_t timeMs;
};

class AddMusicTest : public ControllerFixture {
protected:
    // No library file at the configured path: Quavera's own library.
    void launchWithoutLibraryFile() {
        defaults->setObjectForKey(libraryPath(), QStringLiteral("QuaveraLibraryPath"));
        start();
        finishLaunching();
    }

    void waitForAdding() {
        QDeadlineTimer deadline(60000);
        // Events are handled while waiting, in turns of up to 50 ms, so that work handed back to
        // this thread can run. After 60 seconds the loop gives up rather than hanging the test
        // run.
        while (controller->musicAdder().isAdding() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // A failed ASSERT leaves only this helper; the calling test carries on and its own checks
        // run too.
        ASSERT_FALSE(controller->musicAdder().isAdding()) << "adding did not finish";
    }

    void addFolderFromMenu(const std::filesystem::path& folder) {
        // Queued before the trigger, because the action asks for the folder while it runs.
        dialogs.openAnswers.push_back(QStringList{QString::fromStdString(folder.string())});
        controller->menu.addFolderToLibrary->trigger();
        waitForAdding();
    }

    // The song table's rows, sorted by name as it shows the library.
    std::vector<Shown> songTable() {
        std::vector<Shown> rows;
        for (const SongRef& song : controller->library().records()) {
            const SongProperties& p = song->properties();
            rows.push_back({p.name, p.artist, p.album, p.time.intValue()});
        }
        return rows;
    }

    bool welcomeShown() {
        return controller->songArea->currentWidget() == controller->welcomePanel;
    }

    TemporaryFolder music;
};

// Kept in the alphabetical order of the songs' names, which the first test's sortedNames repeats.
// A kind added here needs its name added there at the same place, as the loop indexes that array
// by row.
const std::vector<SongKind> kKinds = {SongKind::Flac, SongKind::Mp3, SongKind::Opus,
                                      SongKind::TtaApe};

void fillFolder(const std::filesystem::path& folder) {
    for (const SongKind kind : kKinds)
        copySong(kind, folder);
}

TEST_F(AddMusicTest, FolderAddedToOwnLibraryShowsItsSongsWithTheirTags) {
    launchWithoutLibraryFile();
    EXPECT_TRUE(dialogs.alerts.empty()) << "no file is no error";
    EXPECT_TRUE(welcomeShown());
    fillFolder(music.path());

    addFolderFromMenu(music.path());

    EXPECT_FALSE(welcomeShown());
    // Adding a folder makes no playlist of its own: the library's master list is still the only
    // one.
    ASSERT_EQ(controller->library().playLists().size(), 1u);
    EXPECT_EQ(controller->library().playLists()[0].properties().pname, "Library");
    const std::vector<Shown> rows = songTable();
    ASSERT_EQ(rows.size(), kKinds.size());
    const char* const sortedNames[] = {"Flac", "Mp3", "Opus", "TtaApe"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(sortedNames[i]);
        EXPECT_EQ(rows[i].name, sortedNames[i]);
        EXPECT_EQ(rows[i].artist, kArtist);
        EXPECT_EQ(rows[i].album, kAlbum);
        // The length may be off by 50 ms either way, as the kinds need not give the same length to
        // the millisecond.
        EXPECT_NEAR(rows[i].timeMs, kSongLengthMs, 50);
    }
    EXPECT_EQ(controller->displayLine->currentIndex(), 0) << "the song display is back";
}

TEST_F(AddMusicTest, AddingTwiceAddsNothingAndRestartKeepsTheSongs) {
    launchWithoutLibraryFile();
    fillFolder(music.path());
    addFolderFromMenu(music.path());
    // The same four files again: they have to be recognised as already present, so the count stays
    // 4 and does not become 8.
    addFolderFromMenu(music.path());
    EXPECT_EQ(controller->library().fullArray().size(), kKinds.size());

    // From here the songs can come only from what was stored, as there is still no library file to
    // read.
    restart();
    EXPECT_FALSE(welcomeShown());
    ASSERT_EQ(songTable().size(), kKinds.size());
    EXPECT_EQ(songTable()[0].name, "Flac");
    EXPECT_EQ(songTable()[0].artist, kArtist);

    // What the store holds is known after the restart as well.
    addFolderFromMenu(music.path());
    EXPECT_EQ(controller->library().fullArray().size(), kKinds.size());
}

TEST_F(AddMusicTest, FilesThatCouldNotBeReadAreNamedInTheWindow) {
    launchWithoutLibraryFile();
    copySong(SongKind::Flac, music.path());
    addFolderFromMenu(music.path());
    // Only the missing library file is reported.
    EXPECT_FALSE(controller->noticeBar->text().contains(QStringLiteral("Could not add")))
        << controller->noticeBar->text().toStdString();

    // Put beside the song added above, so the second pass meets one known file and one unreadable
    // one. The count stays 1, and the notice names just the new failure.
    std::ofstream(music.path() / "broken.mp3") << "not audio";
    addFolderFromMenu(music.path());
    EXPECT_EQ(controller->library().fullArray().size(), 1u);
    ASSERT_TRUE(controller->noticeBar->isShowingNotice());
    const QString one = controller->noticeBar->text();
    EXPECT_TRUE(one.startsWith(QStringLiteral("Could not add “broken.mp3”: ")))
        << one.toStdString();

    // Many are counted, the first few named.
    TemporaryFolder more;
    for (int i = 0; i < 5; ++i)
        std::ofstream(more.path() / ("bad" + std::to_string(i) + ".flac")) << "not audio";
    addFolderFromMenu(more.path());
    const QString five = controller->noticeBar->text();
    // The match stops at "bad" without a digit, so the order in which the folder is read does not
    // matter.
    EXPECT_TRUE(five.startsWith(QStringLiteral("Could not add 5 files: “bad")))
        << five.toStdString();
    // Three of the five are named and the rest counted: 5 - 3 = 2.
    EXPECT_TRUE(five.endsWith(QStringLiteral(" and 2 more."))) << five.toStdString();
}

// Four unusable files fall into two groups. broken.mp3 and data are the 2 that could not be added,
// and cover.jpg and album.cue are the 2 others that are not music. Only the first group is listed
// with reasons.
TEST_F(AddMusicTest, TheNoticeOpensTheListOfEveryFileNotAddedWithItsReason) {
    launchWithoutLibraryFile();
    copySong(SongKind::Flac, music.path());
    std::ofstream(music.path() / "broken.mp3") << "not audio";
    // Has no extension to go by, yet is reported as a failure rather than counted with the files
    // that are not music.
    std::ofstream(music.path() / "data") << std::string(3000, '\x11');
    std::ofstream(music.path() / "cover.jpg") << "\xFF\xD8\xFF";
    std::ofstream(music.path() / "album.cue") << "FILE \"song.flac\" WAVE";
    addFolderFromMenu(music.path());
    EXPECT_EQ(controller->library().fullArray().size(), 1u);
    const QString notice = controller->noticeBar->text();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Could not add 2 files: ")))
        << notice.toStdString();
    EXPECT_TRUE(notice.endsWith(QStringLiteral(" 2 other files are not music.")))
        << notice.toStdString();

    auto* show = controller->noticeBar->findChild<QPushButton*>(QStringLiteral("noticeAction"));
    ASSERT_NE(show, nullptr);
    // isHidden tells whether the button itself was hidden, so the check holds even if the window
    // around it is not on screen; isVisible would need both.
    ASSERT_FALSE(show->isHidden());
    show->click();
    auto* window = controller->mainWindow->findChild<NotAddedWindow*>();
    ASSERT_NE(window, nullptr);
    const QStringList lines = window->list().split(u'\n');
    const QString folder = QString::fromStdString(music.path().string());
    EXPECT_TRUE(lines.contains(folder + QStringLiteral("/data: not a sound file")))
        << window->list().toStdString();
    const QStringList broken = lines.filter(QStringLiteral("broken.mp3"));
    ASSERT_EQ(broken.size(), 1) << window->list().toStdString();
    // Only the start of the reason is checked, as the words after "damaged: " are left open.
    EXPECT_TRUE(broken[0].startsWith(folder + QStringLiteral("/broken.mp3: damaged: ")))
        << broken[0].toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("cover.jpg")).size(), 0) << "counted, not listed";
    window->copyList();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), window->list());
}

TEST_F(AddMusicTest, FilesDroppedOntoTheWindowAreAdded) {
    launchWithoutLibraryFile();
    const std::string flac = copySong(SongKind::Flac, music.path());
    const std::string opus = copySong(SongKind::Opus, music.path());
    // The drag events keep a pointer to this data and do not own it, so it has to outlive both of
    // them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(flac)),
                  QUrl::fromLocalFile(QString::fromStdString(opus)),
                  QUrl(QStringLiteral("https://example.org/song.mp3"))});
    // The window's own handler, as Qt hands it a drop of the file manager's.
    auto* target = controller->mainWindow->findChild<FileDropTarget*>();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(controller->mainWindow->acceptDrops());
    // The enter event comes first, as in a real drag; a window that does not accept it would not
    // be offered the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(target->eventFilter(controller->mainWindow, &enter));
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(target->eventFilter(controller->mainWindow, &drop));
    waitForAdding();
    ASSERT_EQ(songTable().size(), 2u);
    EXPECT_EQ(songTable()[0].name, "Flac");
    EXPECT_EQ(songTable()[1].name, "Opus");
}

TEST_F(AddMusicTest, CancelStopsAdding) {
    launchWithoutLibraryFile();
    // Enough files that adding is still under way when the button is clicked. With a handful it
    // could finish first, and the count below would then equal kFiles.
    constexpr int kFiles = 400;
    for (int i = 0; i < kFiles; ++i)
        copySong(SongKind::Wav, music.path(), false, "song" + std::to_string(i) + ".wav");
    dialogs.openAnswers.push_back(QStringList{QString::fromStdString(music.path().string())});
    controller->menu.addFolderToLibrary->trigger();
    // Checked with no event handling in between, so the view with the cancel button has to be up
    // by the time the action returns.
    EXPECT_EQ(controller->displayLine->currentWidget(), controller->addingView);
    controller->cancelAddingButton->click();
    waitForAdding();
    // How many songs got in before the cancel depends on timing, so any count below 400 passes,
    // zero included.
    EXPECT_LT(controller->library().fullArray().size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(controller->displayLine->currentIndex(), 0);
}

TEST_F(AddMusicTest, ITunesLibraryOpenedLaterComesInBesideTheAddedSongs) {
    launchWithoutLibraryFile();
    fillFolder(music.path());
    addFolderFromMenu(music.path());

    LibraryXml xml;
    xml.addTrack(track(1, "From iTunes"));
    xml.addTrack(track(2, "Also From iTunes"));
    xml.addPlaylist(masterPlaylist("Library", {1, 2}));
    // This is the path configured at launch, where no file was until now.
    QFile file(libraryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(xml.str()));
    // Closed before the library is chosen, so that no part of the text is still in the buffer when
    // it is read.
    file.close();
    dialogs.openAnswers.push_back(QStringList{libraryPath()});
    controller->menu.chooseLibrary->trigger();
    waitForLibrary();

    // The four added songs and the two from the file make 6. The same count after the restart
    // shows that neither group was lost or taken in twice.
    EXPECT_EQ(songTable().size(), kKinds.size() + 2);
    restart();
    EXPECT_EQ(songTable().size(), kKinds.size() + 2);
}

} // namespace

} // namespace quavera::test
