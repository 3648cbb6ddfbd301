// The controller as MPRIS and the media keys reach it: the player's own operations, the
// sliders and the toggle buttons of the windows.
#include "app/controller/DesktopIntegration.h"
#include "app/ui/MySlider.h"
#include "app/ui/MyWindow.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <fstream>

namespace quavera::test {

namespace {

// Each test starts with a two-song library already loaded and works through `controls`, then looks
// at the controller, its player or its widgets to see that the request arrived there.
class ControllerMediaControlsTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // The environment is set before start(), so whatever the controller reads from it while
        // starting already has the test's values.
        qputenv("QUAVERA_AUDIO", "null");
        // Cover art is cached in the test's own folder.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
        const std::string sound = AudioFixtures::shared().file("wav");
        ASSERT_FALSE(sound.empty());
        const std::string location = "file://localhost" + sound;
        const QString library = dir.filePath(QStringLiteral("Library.xml"));
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before loadLibrary() reads it. Both songs use the same sound file. Bravo has the
        // Track ID 8.5 while the playlist lists 8, and the size check below still expects both
        // songs.
        std::ofstream(library.toStdString())
            << LibraryXml()
                   .addTrack(track(7, "Alpha", "Ann", location) + kv("Rating", integer(60)) +
                             kv("Total Time", integer(2000)))
                   .addTrack(kv("Track ID", "<real>8.5</real>") + kv("Name", str("Bravo")) +
                             kv("Location", str(location)))
                   .addPlaylist(kv("Name", str("Library")) + kv("Playlist Items", items({7, 8})))
                   .str();
        defaults->setObjectForKey(library, QStringLiteral("QuaveraLibraryPath"));
        start();
        controller->loadLibrary();
        // The records may be looked at only after this wait, since loadLibrary() can return before
        // the songs are there.
        waitForLibrary();
        ASSERT_EQ(controller->library().records().size(), 2u);
        controls = std::make_unique<ControllerMediaControls>(*controller);
    }

    // Built as the last step of SetUp() from a reference to the controller, so it is null until
    // the library is loaded.
    std::unique_ptr<ControllerMediaControls> controls;
};

} // namespace

TEST_F(ControllerMediaControlsTest, OperationsPlayTheShownList) {
    EXPECT_EQ(controls->playbackState(), PlaybackState::Stopped);
    EXPECT_FALSE(controls->currentSong());
    // Nothing is loaded yet, so the same operation that later pauses has to pick the first shown
    // song and start it.
    controls->play_pause();
    EXPECT_EQ(controls->playbackState(), PlaybackState::Playing);
    const auto alpha = controls->currentSong();
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->name, QStringLiteral("Alpha"));
    EXPECT_EQ(alpha->artist, QStringLiteral("Ann"));
    EXPECT_EQ(alpha->trackID, 7);
    EXPECT_EQ(alpha->rating, 60);
    EXPECT_EQ(alpha->timeMs, 2000);
    // Times are counted in units of this scale, here the sample rate: 44100 units make one second,
    // and the duration equals the number of frames in the sound file.
    EXPECT_EQ(controls->timeScale(), 44100);
    EXPECT_EQ(controls->movieDuration(), AudioFixtures::kSourceFrames);

    controls->play_pause();
    EXPECT_EQ(controls->playbackState(), PlaybackState::Paused);
    // Moving on from a paused song starts the next one playing; the pause is not carried over.
    controls->nextSong();
    EXPECT_EQ(controls->playbackState(), PlaybackState::Playing);
    EXPECT_EQ(controls->currentSong()->name, QStringLiteral("Bravo"));
    // A Track ID with a fraction names no track number.
    EXPECT_FALSE(controls->currentSong()->trackID);
    controls->prevSong();
    EXPECT_EQ(controls->currentSong()->name, QStringLiteral("Alpha"));
}

// The track list's additions: a library song goes into Up Next as it is, a file outside the
// library joins it first, as opening the file would; asked to play, it plays at once.
TEST_F(ControllerMediaControlsTest, QueuedFilesGoIntoUpNextWhereAskedAndPlayWhenAsked) {
    // Alpha plays first, so it is the current song and the positions below count only the songs
    // queued after it.
    controls->play_pause();
    const QString outside = QString::fromStdString(AudioFixtures::shared().file("flac"));
    const QString known = QString::fromStdString(AudioFixtures::shared().file("wav"));
    ASSERT_TRUE(controls->queueFile(outside, 0, false));
    // Position 0 is the front of Up Next, so this file goes before the one queued just above: the
    // order becomes known, outside.
    ASSERT_TRUE(controls->queueFile(known, 0, false));
    const SongList& shown = controller->library().records();
    EXPECT_NE(std::find(shown.begin(), shown.end(), controller->player().queue().upNext()[0]),
              shown.end())
        << "the library's own song was not taken";
    std::vector<QString> files;
    for (const SongInfo& song : controls->trackList())
        files.push_back(song.fpath);
    // The current song leads the track list and Up Next follows. Alpha itself plays from the known
    // file, which is why that path appears twice.
    EXPECT_EQ(files, (std::vector<QString>{known, known, outside}));
    // A file that exists but holds no sound is refused with false.
    EXPECT_FALSE(controls->queueFile(dir.filePath(QStringLiteral("Library.xml")), 0, false));

    // Up Next holds known and outside here. The new entry starts at once and leaves the queue
    // again, so two songs remain, and the one ahead of it is not dropped.
    ASSERT_TRUE(controls->queueFile(outside, 1, true));
    EXPECT_EQ(controls->currentSong()->fpath, outside);
    EXPECT_EQ(controller->player().queue().upNext().size(), 2u);
    // This removes known, which leaves outside at position 0; playing that entry takes it out of
    // Up Next and empties the queue.
    controls->removeQueued(0);
    controls->playQueued(0);
    EXPECT_EQ(controls->currentSong()->fpath, outside);
    EXPECT_TRUE(controller->player().queue().upNext().empty());
}

TEST_F(ControllerMediaControlsTest, StopHoldsUntilPlayIsAskedAgain) {
    controls->play_pause();
    controls->stop();
    EXPECT_EQ(controls->playbackState(), PlaybackState::Stopped);
    // Ticks would otherwise take the unloaded movie for a song that ended.
    QTest::qWait(400);
    EXPECT_EQ(controls->playbackState(), PlaybackState::Stopped);
    controls->play_pause();
    EXPECT_EQ(controls->playbackState(), PlaybackState::Playing);
}

TEST_F(ControllerMediaControlsTest, SeekingMovesTheSongAndTheSlidersFollowAtTheNextTick) {
    // The first call starts the song and the second pauses it, so the time stands still and can be
    // compared exactly after the seek.
    controls->play_pause();
    controls->play_pause();
    controls->seekTo(44100);
    EXPECT_EQ(controls->movieTime(), 44100);
    EXPECT_EQ(controls->playbackState(), PlaybackState::Paused);
    // The tick is made by hand, so the sliders are brought up to date without waiting for a timer.
    // 44100 is one second into the song.
    controller->player().tick();
    EXPECT_EQ(controller->slider->intValue(), 44100);
    EXPECT_EQ(controller->sliderM->intValue(), 44100);
}

TEST_F(ControllerMediaControlsTest, VolumeLevelIsStoredAndBothVolumeSlidersShowIt) {
    // The level runs in fractions and the sliders in whole steps: 0.5 is shown as 50.
    controls->setVolumeLevel(0.5f);
    EXPECT_FLOAT_EQ(controls->volume(), 0.5f);
    EXPECT_EQ(controller->volumeControll->value(), 50);
    EXPECT_EQ(controller->volumeControllM->value(), 50);
}

TEST_F(ControllerMediaControlsTest, ShuffleAndRepeatAreThePlayersAndTheButtonsShowThem) {
    // Both directions are covered: a change through the controls must reach the player and the
    // button, and a click on a button must reach the player and be read back through the controls.
    controls->setShuffle(true);
    EXPECT_TRUE(controller->player().shuffle());
    EXPECT_TRUE(controller->bShuffle->isChecked());
    controller->bRepeat->click();
    EXPECT_TRUE(controller->player().repeat());
    EXPECT_TRUE(controls->repeat());
    controls->setRepeat(false);
    EXPECT_FALSE(controller->bRepeat->isChecked());
    controller->bShuffle->click();
    EXPECT_FALSE(controls->shuffle());
    EXPECT_FALSE(controller->player().shuffle());
}

TEST_F(ControllerMediaControlsTest, OpenedFilesPlayWithTheirCachedArt) {
    const QString folder = dir.filePath(QStringLiteral("handed over"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString song = folder + QStringLiteral("/first song.wav");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(AudioFixtures::shared().file("wav")), song));
    // The folder's image: red on the left, blue on the right.
    QImage cover(40, 40, QImage::Format_RGB32);
    cover.fill(Qt::red);
    // The painter is a temporary that ends with this statement; it has to be finished with the
    // image before the image is saved.
    QPainter(&cover).fillRect(20, 0, 20, 40, Qt::blue);
    ASSERT_TRUE(cover.save(folder + QStringLiteral("/cover.png")));

    controls->openFiles({song, folder + QStringLiteral("/missing.wav")});
    // The opened file takes the place of the two library songs in the shown list, so one record is
    // left.
    ASSERT_EQ(controller->library().records().size(), 1u) << "an unreadable file is skipped";
    EXPECT_EQ(controls->playbackState(), PlaybackState::Playing);
    const auto playing = controls->currentSong();
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->fpath, song);
    // Without a library entry, the title is the file name without its extension.
    EXPECT_EQ(playing->name, QStringLiteral("first song"));

    ASSERT_FALSE(playing->artPath.isEmpty());
    EXPECT_TRUE(playing->artPath.startsWith(dir.filePath(QStringLiteral("cache/quavera/"))))
        << playing->artPath.toStdString();
    const QImage art(playing->artPath);
    ASSERT_EQ(art.size(), QSize(40, 40));
    // The colours meet at x = 20, so the samples at 5 and 34 lie well inside each half. They would
    // come out wrong if the art were mirrored, cropped or filled with one colour.
    EXPECT_EQ(art.pixelColor(5, 20), QColor(Qt::red));
    EXPECT_EQ(art.pixelColor(34, 20), QColor(Qt::blue));
}

TEST_F(ControllerMediaControlsTest, RaiseShowsTheWindowInUse) {
    controls->raise();
    EXPECT_TRUE(controller->mainWindow->isVisible());
}

} // namespace quavera::test
