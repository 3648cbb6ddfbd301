// The player as the windows reach it: keys and double clicks on the song
// table, the sliders of both windows, the time display and the menus.
#include "app/ui/MySlider.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyTextField.h"
#include "app/ui/NoticeBar.h"
#include "app/ui/TableModel.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "tests/support/ControllerFixture.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace quavera::test {

namespace {

class ControllerPlayer : public ControllerFixture {
protected:
    // Makes three songs of three seconds and a library file that lists them, then starts the
    // program on it. Row n of the table holds Song n + 1, which the tests below count on. The
    // environment variable and the library path are set before start() and loadLibrary(), which
    // come last.
    void SetUp() override {
        ControllerFixture::SetUp();
        qputenv("QUAVERA_AUDIO", "null");
        QString tracks, items;
        for (int id = 1; id <= 3; ++id) {
            const QString file = dir.filePath(QStringLiteral("song%1.wav").arg(id));
            // Each file is a tone of three seconds at 44100 samples a second, so its length is
            // 132300 samples. The pitch differs from song to song: 200, 400 and 600 Hz.
            ASSERT_EQ(runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16",
                               file.toStdString(), "synth", "3", "sine", std::to_string(200 * id)}),
                      0);
            // The first arg() fills each %1 with the id, the second fills %2 with the path of the
            // file.
            tracks += QStringLiteral("<key>%1</key><dict><key>Track ID</key><integer>%1</integer>"
                                     "<key>Name</key><string>Song %1</string>"
                                     "<key>Artist</key><string>Artist %1</string>"
                                     "<key>Location</key><string>file://localhost%2</string>"
                                     "</dict>")
                          .arg(id)
                          .arg(file);
            // The playlist refers to the tracks by id, and the order of these entries is the order
            // of the rows.
            items +=
                QStringLiteral("<dict><key>Track ID</key><integer>%1</integer></dict>").arg(id);
        }
        QFile library(dir.filePath(QStringLiteral("Library.xml")));
        ASSERT_TRUE(library.open(QIODevice::WriteOnly));
        library.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
                                     "version=\"1.0\"><dict><key>Tracks</key><dict>%1</dict>"
                                     "<key>Playlists</key><array><dict><key>Name</key><string>"
                                     "Library</string><key>Master</key><true/><key>Visible</key>"
                                     "<false/><key>All Items</key><true/>"
                                     "<key>Playlist Items</key><array>%2</array>"
                                     "</dict></array></dict></plist>")
                          .arg(tracks, items)
                          .toUtf8());
        // Closing writes out what is still buffered, so the whole file is there when the library
        // is loaded.
        library.close();
        defaults->setObjectForKey(library.fileName(), QStringLiteral("QuaveraLibraryPath"));
        start();
        controller->loadLibrary();
        // The records are not there as soon as loadLibrary() returns, so the count below is
        // checked only after this wait.
        waitForLibrary();
        ASSERT_EQ(controller->library().records().size(), 3u);
    }
    Player& player() { return controller->player(); }
    // The name of the player's current song, whether it sounds or is paused, and empty when there
    // is none. Tests that need to know if it sounds ask player().playing() as well.
    std::string playing() const {
        return controller->player().song() ? controller->player().song()->properties().name : "";
    }
    // Runs the event loop while the player looks for a song to play on with.
    void waitForTheLook() {
        // WaitForMoreEvents sleeps until something happens. The timer wakes it every 50 ms, so the
        // deadline is looked at even when no other event comes.
        QTimer wake;
        wake.start(50);
        QDeadlineTimer deadline(60000);
        while (player().isLookingForASong() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ASSERT_FALSE(player().isLookingForASong()) << "the look for a song never ended";
    }
    // Takes the id, which starts at 1, and not the row: loseFile(2) hits the song in row 1. The
    // record stays in the library, which is what makes the song a missing one.
    void loseFile(int id) {
        ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("song%1.wav").arg(id))));
    }
    // The point is in the coordinates of the viewport, so the mouse events must be sent to
    // table->viewport() and not to the table.
    QPoint rowCentre(int row) const {
        MyTableView* table = controller->mainList;
        return table->visualRect(table->tableModel()->index(row, 1)).center();
    }
};

// One key press must reach both windows: the title, the button image and the slider range are each
// checked in the main window and in its "M" counterpart.
TEST_F(ControllerPlayer, ReturnPlaysTheSelectedSong) {
    controller->mainList->selectRow(1, false);
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    EXPECT_TRUE(player().playing());
    EXPECT_EQ(playing(), "Song 2");
    EXPECT_EQ(controller->songText->text(), QStringLiteral("Song 2"));
    EXPECT_EQ(controller->songTextM->text(), QStringLiteral("Song 2"));
    EXPECT_EQ(controller->currentSongMI->text(), QStringLiteral("Song 2 - Artist 2"));
    EXPECT_EQ(controller->playButton->property("quaveraImage").toString(),
              QStringLiteral("pausenew"));
    EXPECT_EQ(controller->playButtonM->property("quaveraImage").toString(),
              QStringLiteral("pausenew"));
    // The sliders count in samples, not seconds: three seconds are 132300.
    EXPECT_EQ(controller->slider->maximum(), 3 * 44100);
    EXPECT_EQ(controller->sliderM->maximum(), 3 * 44100);
}

// Space starts playing when the player is stopped and pauses when it plays, while Right and Left
// step to the next and the previous song. The steps build on each other, so their order matters.
TEST_F(ControllerPlayer, KeysOfTheTableDriveThePlayer) {
    MyTableView* table = controller->mainList;
    QTest::keyClick(table, Qt::Key_Space); // stopped: row 0
    EXPECT_EQ(playing(), "Song 1");
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(playing(), "Song 2");
    QTest::keyClick(table, Qt::Key_Left);
    EXPECT_EQ(playing(), "Song 1");
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_TRUE(player().paused());
    EXPECT_EQ(controller->playButtonM->property("quaveraAlternateImage").toString(),
              QStringLiteral("play_blue"));
}

TEST_F(ControllerPlayer, TheControlsMenuStopsAndTogglesShuffleAndRepeatWithTheButtons) {
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    // Player and slider are moved one second in first. Without this the zeros expected after the
    // stop would already be there.
    player().seekTo(44100);
    controller->slider->setValue(44100);
    controller->menu.stop->trigger();
    EXPECT_FALSE(player().playing());
    EXPECT_EQ(controller->slider->value(), 0);
    EXPECT_EQ(controller->songTime->text(), QStringLiteral("00:00"));

    // Ties a menu item and a button to the player's getter for the same setting, so shuffle and
    // repeat go through the same checks.
    struct Toggle {
        QAction* item;
        QPushButton* button;
        bool (Player::*on)() const;
    };
    for (const Toggle& t :
         {Toggle{controller->menu.shuffle, controller->bShuffle, &Player::shuffle},
          Toggle{controller->menu.repeat, controller->bRepeat, &Player::repeat}}) {
        SCOPED_TRACE(t.item->text().toStdString());
        // Switched on from the menu and off again with the button, so each control is seen to act
        // on the player and to follow the other one.
        t.item->trigger();
        EXPECT_TRUE((player().*t.on)());
        EXPECT_TRUE(t.button->isChecked());
        t.button->click();
        EXPECT_FALSE((player().*t.on)());
        EXPECT_FALSE(t.item->isChecked());
    }
}

TEST_F(ControllerPlayer, DoubleClickPlaysTheClickedRowAndBelowTheRowsDoesNothing) {
    MyTableView* table = controller->mainList;
    // Two pixels above the lower edge of the viewport. The three rows must not reach that far
    // down, or the click would land on a song.
    const QPoint below(rowCentre(2).x(), table->viewport()->height() - 2);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, below);
    EXPECT_FALSE(player().playing());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(playing(), "Song 3");
    // The record itself carries the image shown in its row, and this one marks the song that
    // plays.
    EXPECT_EQ(controller->library().records()[2]->properties().i.name, "VolumeHigh");
}

// The failure is told in the notice bar, and no song becomes the current one. The button in the
// bar does no searching of its own but triggers the menu item for it.
TEST_F(ControllerPlayer, DoubleClickOnAMissingSongNamesItAndOffersToFindMissingSongs) {
    loseFile(2);
    QTest::mouseDClick(controller->mainList->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_FALSE(player().playing());
    EXPECT_EQ(playing(), "");
    NoticeBar* notice = controller->noticeBar;
    EXPECT_TRUE(notice->isShowingNotice());
    EXPECT_EQ(notice->text(), QStringLiteral("“Song 2” can't be played: its file is missing."));
    auto* find = notice->findChild<QPushButton*>(QStringLiteral("noticeAction"));
    ASSERT_NE(find, nullptr);
    EXPECT_FALSE(find->isHidden());
    EXPECT_EQ(find->text(), QStringLiteral("Find Missing Songs…"));
    EXPECT_EQ(find->accessibleName(), find->text());
    // The spy has to exist before the click, as it counts only what is sent after it was made.
    QSignalSpy asked(controller->menu.findMissingSongs, &QAction::triggered);
    find->click();
    EXPECT_EQ(asked.count(), 1);
}

// Song 1 is tried first to bring up the notice, then Song 3 plays and clears it. Next from the
// last row goes round to row 0, finds that file missing and moves on to Song 2 in row 1.
TEST_F(ControllerPlayer, NextPassesOverAMissingSongAndTheNoticeGoes) {
    loseFile(1);
    controller->mainList->selectRow(0, false);
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    ASSERT_TRUE(controller->noticeBar->isShowingNotice());
    controller->mainList->selectRow(2, false);
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    EXPECT_EQ(playing(), "Song 3");
    EXPECT_FALSE(controller->noticeBar->isShowingNotice());
    QTest::keyClick(controller->mainList, Qt::Key_Right);
    // The search for a playable song goes on in the event loop after the key press, so the result
    // can't be checked at once.
    waitForTheLook();
    EXPECT_EQ(playing(), "Song 2");
    EXPECT_EQ(player().cSR(), 1);
}

// The sliders run from 0 to 100 and the player's volume from 0 to 1, so 37 becomes 0.37. The menu
// items have to move the sliders of both windows as well.
TEST_F(ControllerPlayer, VolumeSliderOfEitherWindowMovesBoth) {
    controller->volumeControllM->setValue(37); // as the user moves it
    EXPECT_FLOAT_EQ(player().volume(), 0.37f);
    EXPECT_EQ(controller->volumeControll->value(), 37);
    controller->menu.fullVolume->trigger();
    EXPECT_EQ(controller->volumeControll->value(), 100);
    EXPECT_EQ(controller->volumeControllM->value(), 100);
    // Full Volume is what plays from now on, as the sliders show.
    EXPECT_FLOAT_EQ(player().volume(), 1.0f);
    controller->menu.muteVolume->trigger();
    EXPECT_EQ(controller->volumeControllM->value(), 0);
}

TEST_F(ControllerPlayer, PositionSliderSeeksWhenLetGo) {
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    QTest::keyClick(controller->mainList, Qt::Key_Space); // paused: the clock stands still
    MySlider* sliderM = controller->sliderM;
    // The width is fixed so that the press at x = 150 falls in the middle, far from the position 0
    // where a missing seek would go unnoticed.
    sliderM->resize(300, 20);
    QTest::mousePress(sliderM, Qt::LeftButton, {}, QPoint(150, 10));
    // While the button is held only the handle has moved; the player keeps its old time until the
    // release.
    EXPECT_NE(player().movieTime(), sliderM->sliderPosition());
    QTest::mouseRelease(sliderM, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_GT(sliderM->value(), 0);
    EXPECT_EQ(player().movieTime(), sliderM->value());
    // The tick brings the player's time to the slider of the other window. It is called by hand so
    // that the test need not wait for the timer.
    player().tick();
    EXPECT_EQ(controller->slider->value(), sliderM->value());
}

TEST_F(ControllerPlayer, ClickOnTheTimeDisplaySwitchesToRemainingTime) {
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    QTest::keyClick(controller->mainList, Qt::Key_Space);
    player().seekTo(0); // paused at the very start
    QTest::mouseClick(controller->songTime, Qt::LeftButton);
    EXPECT_TRUE(player().showsRemainingTime());
    // The player is paused, so the display is brought up to date by hand. All three seconds are
    // left, and the sign in front is U+2212, the real minus, not a hyphen.
    player().refreshTime();
    EXPECT_EQ(controller->songTime->text(), QString::fromUtf8("\u221200:03"));
}

// Removing the current song, playing or paused, stops the player, and it stays
// stopped through the ticks that follow until the user plays again.
class RemovingTheCurrentRow : public ControllerPlayer, public ::testing::WithParamInterface<bool> {
protected:
    bool pausedFirst() const { return GetParam(); }
};

// Runs once with the song playing and once with it paused. The fixture takes its parameter through
// WithParamInterface because ControllerFixture already brings in the GoogleTest base class, which
// TestWithParam would add a second time.
TEST_P(RemovingTheCurrentRow, StopsAndStaysStopped) {
    controller->mainList->selectRow(0, false);
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    if (pausedFirst())
        QTest::keyClick(controller->mainList, Qt::Key_Space);
    // Keeps hold of the record, so its image can still be checked after it has left the library.
    const SongRef removed = player().song();
    // The answer is queued before the key press because the question is asked and answered while
    // the key is handled.
    dialogs.alertAnswers.push_back(0); // OK
    QTest::keyClick(controller->mainList, Qt::Key_Delete);
    ASSERT_EQ(controller->library().records().size(), 2u);
    EXPECT_FALSE(player().playing());
    EXPECT_FALSE(player().paused());
    EXPECT_EQ(player().movie(), nullptr);
    EXPECT_EQ(removed->properties().i.name, "");
    // A stopped player has no tick timer at all, so nothing is left that could start it again.
    EXPECT_EQ(player().tickTimer(), nullptr);
    // qWait runs the event loop, so a tick still pending would be delivered here and show up in
    // the checks below.
    QTest::qWait(350); // three ticks and more
    EXPECT_FALSE(player().playing());
    EXPECT_EQ(player().movie(), nullptr);
    // The player still names the removed song as its current one although it has stopped, so
    // song() alone does not mean that something plays.
    EXPECT_EQ(player().song(), removed);

    // Space starts playing again after the removal, and the tick timer comes back with it.
    QTest::keyClick(controller->mainList, Qt::Key_Space);
    EXPECT_TRUE(player().playing());
    EXPECT_NE(player().tickTimer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(, RemovingTheCurrentRow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The parameter is true for the paused run, and the text becomes the
                             // last part of the test's name.
                             return info.param ? "WhilePaused" : "WhilePlaying";
                         });

TEST_F(ControllerPlayer, TtaSongPlaysThroughTheDecoderPlugIn) {
    // Kept so the variable can be put back for later tests in the same process. A null value means
    // that it was not set at all, which is why the end of the test either unsets it or restores
    // it.
    const QByteArray savedTempDir = qgetenv("QUAVERA_TEMP_DIR");
    qputenv("QUAVERA_TEMP_DIR", dir.filePath(QStringLiteral("private")).toUtf8());
    const std::string wav = dir.filePath(QStringLiteral("song2.wav")).toStdString();
    // The extension is in capitals, so the kind of file must be recognised whatever its case.
    const std::string tta = dir.filePath(QStringLiteral("Song.TTA")).toStdString();
    ASSERT_EQ(runTool({TTA_ENCODER, wav, tta}), 0);
    // Points the first record at the new file in place of its WAV; the library file on disk is not
    // changed.
    controller->library().records()[0]->properties().fpath = tta;
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    EXPECT_TRUE(dialogs.alerts.empty());
    // Ardelio streams the song: nothing is decoded into a temporary file first.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("private/qvttf.wav"))));
    ASSERT_NE(player().movie(), nullptr);
    // The TTA file was made from a three-second WAV, so the decoder must report the same 132300
    // samples.
    EXPECT_EQ(player().movieDuration(), 3 * 44100);
    if (savedTempDir.isNull())
        qunsetenv("QUAVERA_TEMP_DIR");
    else
        qputenv("QUAVERA_TEMP_DIR", savedTempDir);
}

TEST_F(ControllerPlayer, RecentSamplesReachAVisualizer) {
    // Room for 512 stereo frames, filled with 1.0 so that a 0.0 afterwards proves the player wrote
    // to it. The call returns the full 512 frames even though no song has played.
    std::vector<float> samples(2 * 512, 1.0f);
    int rate = 0;
    EXPECT_EQ(player().copyRecentSamples(samples.data(), 512, &rate), 512);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(samples[0], 0.0f); // nothing played yet
}

} // namespace

} // namespace quavera::test
