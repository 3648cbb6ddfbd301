/*
 * Runs the controller against a settings file and checks three things: what the preferences fields
 * show at start, what reaches the file, and what reaches the player. A test writes any stored
 * values first, then launches the controller, works the widgets, and opens a new Defaults on the
 * same path so that it sees the file and not the controller's own state. The library path and the
 * sound fields wait for the confirming button, while the mini player level is written on the click
 * itself. The sound tests share a fixture that sends playback to a WAV file, so levelling can be
 * compared sample by sample with the decoded songs.
 */
#include "platform/widgets/Tag.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>

namespace quavera::test {

using Preferences = ControllerFixture;

// The path is kept with its tilde unexpanded, and the field is expected to show it in that form.
const QString kDefaultPath = QStringLiteral("~/Music/iTunes/iTunes Music Library.xml");

// Nothing is put into the defaults before start(), so each value checked here is the one used when
// its key is missing.
TEST_F(Preferences, FirstStartWithEmptyDefaults) {
    start();
    EXPECT_FALSE(controller->miniPlayerFloats());
    EXPECT_FALSE(controller->miniPlayerLevel->isChecked());
    EXPECT_EQ(controller->libPath->text(), kDefaultPath);
    EXPECT_FLOAT_EQ(controller->player().volume(), 1.0f);
}

// Both keys must be written before start(), because the fields are checked straight after it with
// no further step that would read them.
TEST_F(Preferences, StoredLibraryPathAndMiniPlayerLevelAreReadBack) {
    defaults->setObjectForKey(QStringLiteral("/music/Library.xml"),
                              QStringLiteral("QuaveraLibraryPath"));
    defaults->setObjectForKey(true, QStringLiteral("QuaveraMiniControllerLevel"));
    start();
    EXPECT_EQ(controller->libPath->text(), QStringLiteral("/music/Library.xml"));
    EXPECT_TRUE(controller->miniPlayerFloats());
    EXPECT_TRUE(controller->miniPlayerLevel->isChecked());
}

// The checkbox needs no confirming. Two clicks go through on and off, so a handler that could only
// set the flag would fail at the second half.
TEST_F(Preferences, MiniPlayerLevelIsStoredAtOnceAndTheWindowStaysOpen) {
    start();
    controller->prefsWindow->show();
    controller->miniPlayerLevel->click(); // tag 1, now on
    EXPECT_TRUE(controller->miniPlayerFloats());
    EXPECT_TRUE(controller->prefsWindow->isVisible());
    // A second Defaults on the same file shows that the click wrote to disk and did not only
    // change the running controller.
    Defaults reread(defaultsPath());
    EXPECT_TRUE(reread.boolForKey(QStringLiteral("QuaveraMiniControllerLevel")));
    // An invalid variant means the key is absent: toggling the level must not store the path field
    // along the way.
    EXPECT_FALSE(reread.objectForKey(QStringLiteral("QuaveraLibraryPath")).isValid());

    controller->miniPlayerLevel->click();
    EXPECT_FALSE(controller->miniPlayerFloats());
    EXPECT_FALSE(Defaults(defaultsPath()).boolForKey(QStringLiteral("QuaveraMiniControllerLevel")));
}

TEST_F(Preferences, ConfirmingStoresThePathAndClosesTheWindow) {
    start();
    controller->prefsWindow->show();
    // Changing the text alone stores nothing; the click that follows writes it, with the tilde
    // still as typed.
    controller->libPath->setText(QStringLiteral("~/Other Library.xml"));
    controller->prefsOkButton->click();
    EXPECT_FALSE(controller->prefsWindow->isVisible());
    EXPECT_EQ(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraLibraryPath")).toString(),
        QStringLiteral("~/Other Library.xml"));
}

TEST_F(Preferences, AnyTagOtherThanOneStoresThePath) {
    start();
    QPushButton other;
    // The tag of the sender decides what writePrefs stores. The level checkbox has tag 1; 7 stands
    // for any other value, and a bare button outside the window is enough to show that only the
    // tag counts.
    setTag(&other, 7);
    controller->libPath->setText(QStringLiteral("/x.xml"));
    controller->writePrefs(&other);
    EXPECT_EQ(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraLibraryPath")).toString(),
        QStringLiteral("/x.xml"));
}

TEST_F(Preferences, OpenPanelOffersOnlyXmlAndOneFileAndIsNotStored) {
    start();
    // The answer has to be queued before the click, since the scripted dialog takes it while the
    // click is being handled.
    dialogs.openAnswers.push_back(QStringList{QStringLiteral("/data/My Library.xml")});
    controller->changeLibraryButton->click();
    // ASSERT rather than EXPECT, because the next lines index element 0 and an empty list would be
    // read out of bounds.
    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    EXPECT_EQ(dialogs.openPanels[0].allowedTypes, QStringList{QStringLiteral("xml")});
    EXPECT_FALSE(dialogs.openPanels[0].allowsMultipleSelection);
    EXPECT_EQ(controller->libPath->text(), QStringLiteral("/data/My Library.xml"));
    // The chosen file only fills the text field. The key stays absent until the user confirms.
    EXPECT_FALSE(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraLibraryPath")).isValid());
}

TEST_F(Preferences, CancellingTheOpenPanelChangesNothing) {
    start();
    // The text differs from the default path, so a cancel that reset the field would be noticed as
    // well as one that emptied it.
    controller->libPath->setText(QStringLiteral("/kept.xml"));
    controller->changeLibraryButton->click(); // scripted answer: cancel
    EXPECT_EQ(controller->libPath->text(), QStringLiteral("/kept.xml"));
}

TEST_F(Preferences, ResetPutsTheDefaultPathBackWithoutStoringIt) {
    start();
    // Moves the field away from the default first; otherwise a reset that did nothing would pass.
    controller->libPath->setText(QStringLiteral("/elsewhere.xml"));
    controller->resetLibraryButton->click();
    EXPECT_EQ(controller->libPath->text(), kDefaultPath);
    EXPECT_FALSE(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraLibraryPath")).isValid());
}

// The Sound group: loudness levelling as the user sets it, heard through the file output.
class SoundFields : public ControllerFixture {
protected:
    // The variable is set here, before a test body calls start() or launchWithLibrary(), so the
    // controller comes up with its sound going to heard.wav.
    void SetUp() override {
        ControllerFixture::SetUp();
        qputenv("QUAVERA_AUDIO", ("file:" + heard()).c_str());
    }
    // The environment belongs to the whole process, so the variable is removed again or later
    // tests in the same run would also play into a file.
    void TearDown() override {
        ControllerFixture::TearDown();
        qunsetenv("QUAVERA_AUDIO");
    }
    std::string heard() const { return dir.filePath(QStringLiteral("heard.wav")).toStdString(); }
    // A short tone; `tags` (name=value) make it a FLAC file that carries them.
    std::string makeSong(const std::string& name, const std::vector<std::string>& tags) {
        // 0.4 s at 44100 Hz gives 17640 frames. At half of full scale the tone has room for gain:
        // even +6 dB, a factor of about 1.995, stays just under 1.0.
        const std::string wav = dir.filePath(QString::fromStdString(name + ".wav")).toStdString();
        EXPECT_EQ(runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.4",
                           "sine", "440", "vol", "0.5"}),
                  0);
        // The plain WAV carries no gain tags, which makes it the song that the fallback gain
        // applies to.
        if (tags.empty())
            return wav;
        const std::string flac = dir.filePath(QString::fromStdString(name + ".flac")).toStdString();
        // Options given to ffmpeg apply to the next file named, so the tags go after the input and
        // before the output. FLAC is lossless, so the tagged copy holds the same tone.
        std::vector<std::string> argv{"ffmpeg", "-v", "quiet", "-y", "-i", wav};
        for (const std::string& tag : tags)
            argv.insert(argv.end(), {"-metadata", tag});
        argv.push_back(flac);
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns a string.
        EXPECT_EQ(runTool(argv), 0);
        return flac;
    }
    // Writes the same keys the preferences write. Call it before start(), so that the controller
    // finds the values when it comes up.
    void storeSound(const QString& mode, double preampDb, double fallbackDb) {
        defaults->setObjectForKey(mode, QStringLiteral("Sound/ReplayGainMode"));
        defaults->setObjectForKey(preampDb, QStringLiteral("Sound/ReplayGainPreampDb"));
        defaults->setObjectForKey(fallbackDb, QStringLiteral("Sound/ReplayGainFallbackDb"));
    }
    void expectFields(const QString& mode, double preampDb, double fallbackDb) {
        EXPECT_EQ(controller->loudnessMode->currentText(), mode);
        EXPECT_DOUBLE_EQ(controller->loudnessPreamp->value(), preampDb);
        EXPECT_DOUBLE_EQ(controller->loudnessFallback->value(), fallbackDb);
    }
    // Changes the widgets only; the values are stored when the confirming button is clicked.
    void setFields(const QString& mode, double preampDb, double fallbackDb) {
        controller->loudnessMode->setCurrentText(mode);
        controller->loudnessPreamp->setValue(preampDb);
        controller->loudnessFallback->setValue(fallbackDb);
    }
    // Starts playback and keeps the event loop turning until the player stops, for at most 20 s.
    // The ASSERT at the end leaves only this helper, so a caller goes on after a failure.
    void playListOut() {
        controller->play_pause(nullptr);
        QDeadlineTimer deadline(20000);
        while (controller->player().playing() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(controller->player().playing()) << "the list did not play out";
    }
};

// Decibels to an amplitude factor: -6 dB gives 10^(-0.3), about 0.501, and -3 dB about 0.708.
double factorOf(double db) {
    return std::pow(10.0, db / 20.0);
}

TEST_F(SoundFields, ConfirmedFieldsAreStoredAndLevelTheSongsHeard) {
    // The two gains lie far apart so that the wrong mode cannot pass: by album the factor is -12 +
    // 6 = -6 dB, about 0.501, by track it would be -3 + 6 = 3 dB, about 1.41.
    const std::string tagged =
        makeSong("tagged", {"REPLAYGAIN_TRACK_GAIN=-3 dB", "REPLAYGAIN_ALBUM_GAIN=-12 dB"});
    const std::string untagged = makeSong("untagged", {});
    launchWithLibrary(LibraryXml()
                          .addTrack(track(1, "A tagged", "Artist", "file://localhost" + tagged))
                          .addTrack(track(2, "B untagged", "Artist", "file://localhost" + untagged))
                          .addPlaylist(masterPlaylist("Library", {1, 2}))
                          .str());
    ASSERT_EQ(controller->library().records().size(), 2u);

    controller->menu.showPrefs->trigger();
    // No sound key was stored, so these are the starting values; the ones set next differ from
    // them in all three fields.
    expectFields(QStringLiteral("Track"), 0.0, 0.0);
    setFields(QStringLiteral("Album"), 6.0, -3.0);
    controller->prefsOkButton->click();
    EXPECT_FALSE(controller->prefsWindow->isVisible());
    Defaults stored(defaultsPath());
    EXPECT_EQ(stored.objectForKey(QStringLiteral("Sound/ReplayGainMode")).toString(),
              QStringLiteral("Album"));
    EXPECT_DOUBLE_EQ(stored.objectForKey(QStringLiteral("Sound/ReplayGainPreampDb")).toDouble(),
                     6.0);
    EXPECT_DOUBLE_EQ(stored.objectForKey(QStringLiteral("Sound/ReplayGainFallbackDb")).toDouble(),
                     -3.0);

    playListOut();
    stop(); // the file output's WAV is complete once the output is gone
    // The tagged song by its album gain plus the pre-amp, the other by the fallback gain.
    const std::vector<std::pair<std::string, double>> expected{{tagged, factorOf(-12.0 + 6.0)},
                                                               {untagged, factorOf(-3.0)}};
    const Samples got = readWav(heard()).samples;
    // Runs on through the output across both songs, which are expected back to back without a gap.
    // The size is checked before each song so that got.data is not read past its end.
    size_t at = 0;
    for (const auto& [file, factor] : expected) {
        const Samples song = decodeAll(file);
        ASSERT_GE(got.data.size(), at + song.data.size()) << file;
        for (size_t i = 0; i < song.data.size(); ++i, ++at)
            ASSERT_NEAR(got.data[at], song.data[i] * factor, 1e-4) << file << " sample " << i;
    }
    // Nothing may follow the second song: extra samples, such as trailing silence, fail here.
    EXPECT_EQ(at, got.data.size());
}

TEST_F(SoundFields, ClosedWithoutConfirmingTheStoredValuesStayAndShowAgain) {
    storeSound(QStringLiteral("Album"), 2.5, -1.0);
    start();
    controller->menu.showPrefs->trigger();
    expectFields(QStringLiteral("Album"), 2.5, -1.0);
    // The player has the stored mode already, without the window being confirmed.
    EXPECT_EQ(controller->player().loudnessSettings().mode, LoudnessMode::Album);

    // All three fields get values unlike the stored ones, so any field not read again on reopening
    // shows up.
    setFields(QStringLiteral("Off"), -4.0, 3.0);
    controller->prefsWindow->close();
    controller->menu.showPrefs->trigger();
    expectFields(QStringLiteral("Album"), 2.5, -1.0);
    EXPECT_EQ(controller->player().loudnessSettings().mode, LoudnessMode::Album);
    EXPECT_EQ(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("Sound/ReplayGainMode")).toString(),
        QStringLiteral("Album"));
}

// The Sound page's crossfade: off at first; what is confirmed is stored and reaches the
// player at once, what is left unconfirmed shows the stored values again.
TEST_F(SoundFields, CrossfadeFieldsAreStoredAndReachThePlayer) {
    start();
    controller->menu.showPrefs->trigger();
    EXPECT_FALSE(controller->crossfadeOn->isChecked());
    EXPECT_FALSE(controller->crossfadeSeconds->isEnabled());
    // Keeping albums together starts ticked although the crossfade itself is off.
    EXPECT_TRUE(controller->crossfadeKeepsAlbums->isChecked());
    EXPECT_FALSE(controller->fadeOnSkip->isChecked());
    controller->crossfadeOn->setChecked(true);
    // The seconds field follows the checkbox at once, before anything is confirmed.
    EXPECT_TRUE(controller->crossfadeSeconds->isEnabled());
    controller->crossfadeSeconds->setValue(4);
    controller->fadeOnSkip->setChecked(true);
    auto* pages = controller->prefsWindow->findChild<QTabWidget*>("prefsPages");
    pages->setCurrentWidget(controller->prefsWindow->findChild<QWidget*>("soundPage"));
    const QString shots = QStringLiteral(QUAVERA_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    // The picture is taken before the click, because confirming closes the window.
    controller->prefsWindow->grab().save(shots + "/sound-preferences.png");
    controller->prefsOkButton->click();
    // Four seconds, with both flags true: one was left at its starting value, the other ticked
    // above.
    EXPECT_EQ(controller->player().crossfadeSettings(), (CrossfadeSettings{4, true, true}));
    EXPECT_EQ(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("Sound/CrossfadeSeconds")).toInt(), 4);

    controller->menu.showPrefs->trigger();
    // Unticks the crossfade without confirming. On reopening it must be ticked again with 4 s, and
    // the player must have kept its 4 s throughout.
    controller->crossfadeOn->setChecked(false);
    controller->prefsWindow->close();
    controller->menu.showPrefs->trigger();
    EXPECT_TRUE(controller->crossfadeOn->isChecked());
    EXPECT_EQ(controller->crossfadeSeconds->value(), 4);
    EXPECT_EQ(controller->player().crossfadeSettings().seconds, 4);
}

} // namespace quavera::test
