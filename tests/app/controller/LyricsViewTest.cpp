// View › Lyrics: the playing song's words beside its art; synced lines are highlighted as they
// are sung and kept in view, and a click on a line plays from there.
#include "app/ui/LyricsPanel.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

namespace quavera::test {

namespace {

// Plays a generated silent song with timed words beside it and watches the lyrics panel follow.
// SetUp writes the sound file, its words and a second song without words, then launches a library
// holding both. The tests open the panel through its menu action, start a song by name with play,
// and poll with eventually, because the words and the current line change while the event loop
// runs. Playing time is read from the player, so a highlighted or clicked line can be compared
// with its time stamp.
void littleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char(value >> (8 * i)));
}

// Seconds of silence, 8 kHz mono: long enough to watch the words go by.
void writeSilentWav(const std::string& path, int seconds) {
    // Two bytes for each sample: 9 seconds give 9 * 8000 * 2 = 144000 bytes. The header needs this
    // size before any sample is written.
    const uint32_t data = uint32_t(seconds) * 8000 * 2;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // This size leaves out the first eight bytes of the file, so it is the remaining 36 bytes of
    // header plus the samples.
    littleEndian(out, 36 + data, 4);
    out << "WAVEfmt ";
    littleEndian(out, 16, 4);
    littleEndian(out, 1, 2);    // PCM
    littleEndian(out, 1, 2);    // mono
    littleEndian(out, 8000, 4); // rate
    // Bytes per second, 8000 samples of 2 bytes. It has to agree with the rate above and the
    // sample size below.
    littleEndian(out, 16000, 4);
    littleEndian(out, 2, 2);
    littleEndian(out, 16, 2);
    out << "data";
    littleEndian(out, data, 4);
    out << std::string(data, '\0');
}

// These make five rows: the title tag gives none, the four timed lines are rows 0 to 3, and the
// bracketed line without a time is row 4. The long gap between 1.20 and 6.00 leaves a test time to
// catch row 2, and the last stamp still falls within the nine seconds of sound.
const char* const kLrc = "[ti:Sung]\r\n"
                         "[00:00.00]Morning comes on quiet feet\r\n"
                         "[00:00.60]The kettle hums a song it knows\r\n"
                         "[00:01.20]And every window fills with light\r\n"
                         "[00:06.00]We sing it once again tonight\r\n"
                         "[la la la]\r\n";

class LyricsViewTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        qputenv("QUAVERA_AUDIO", "null");
        const std::filesystem::path music = dir.filePath(QStringLiteral("music")).toStdString();
        std::filesystem::create_directories(music);
        const std::string sung = (music / "Sung.wav").string();
        writeSilentWav(sung, 9);
        // The library file does not mention the words. They belong to the song by lying beside
        // Sung.wav under the same base name, and bare.flac has no such neighbour.
        std::ofstream(music / "Sung.lrc", std::ios::binary) << kLrc;
        const std::string bare = copySong(SongKind::Flac, music, false, "bare.flac");
        launchWithLibrary(LibraryXml()
                              .addTrack(track(1, "Sung", "Ann", "file://localhost" + sung))
                              .addTrack(track(2, "Bare", "Bo", "file://localhost" + bare))
                              .addPlaylist(masterPlaylist("Library", {1, 2}))
                              .str());
        ASSERT_EQ(controller->library().records().size(), 2u);
        controller->mainWindow->show();
    }

    // The position in the library's records is used as the row of the table, which holds only
    // while the table shows them in that order. The check of the name at the end catches a wrong
    // row.
    void play(const std::string& name) {
        const SongList& shown = controller->library().records();
        for (std::size_t row = 0; row < shown.size(); ++row) {
            if (shown[row]->properties().name == name)
                controller->mainList->selectRow(int(row), false);
        }
        controller->playSelected(nullptr);
        ASSERT_TRUE(controller->player().playing());
        ASSERT_EQ(controller->player().song()->properties().name, name);
    }

    LyricsPanel& panel() { return *controller->lyricsPanel; }
    QListWidget& lines() { return *panel().list(); }
    double playedSeconds() {
        const Player& p = controller->player();
        // The player counts in units of its time scale, so the division turns the count into
        // seconds.
        return double(p.movieTime()) / p.timeScale();
    }
    void clickLine(int row) {
        // The rectangle is in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the list. The row has to be scrolled into view for the click to hit
        // it.
        const QRect box = lines().visualItemRect(lines().item(row));
        QTest::mouseClick(lines().viewport(), Qt::LeftButton, {}, box.center());
    }
};

} // namespace

TEST_F(LyricsViewTest, CtrlLShowsAndHidesThePanel) {
    QAction* lyrics = controller->menu.lyrics;
    EXPECT_EQ(lyrics->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    EXPECT_TRUE(panel().isHidden());
    lyrics->trigger();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(panel().accessibleName().isEmpty());
    EXPECT_FALSE(lines().accessibleName().isEmpty());
    EXPECT_GE(controller->mainSplit->sizes().front(), 260) << "room for a line of words";
    lyrics->trigger();
    EXPECT_TRUE(panel().isHidden());
}

TEST_F(LyricsViewTest, SyncedLinesAreHighlightedAsTheSongPlays) {
    controller->menu.lyrics->trigger();
    play("Sung");
    ASSERT_TRUE(eventually([&] { return lines().count() == 5; }));
    EXPECT_EQ(lines().item(4)->text(), QStringLiteral("[la la la]")) << "kept as text";
    // Row 2 is sung from 1.20 until row 3 takes over at 6.00, so it is current for nearly five
    // seconds and polling will not easily step over it.
    ASSERT_TRUE(eventually([&] { return panel().currentLine() == 2; }, 5000))
        << "line " << panel().currentLine() << " at " << playedSeconds() << " s";
    EXPECT_GE(playedSeconds(), 1.2);
    EXPECT_TRUE(lines().item(2)->font().bold());
    EXPECT_FALSE(lines().item(1)->font().bold());
    EXPECT_TRUE(lines().viewport()->rect().intersects(lines().visualItemRect(lines().item(2))))
        << "the line sung is in view";

    const QString shots = QStringLiteral(QUAVERA_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    // The picture is only output to look at; nothing is asserted about it.
    controller->mainWindow->grab().save(shots + "/lyrics-following-a-synced-song.png");
}

TEST_F(LyricsViewTest, AClickOnALinePlaysFromThere) {
    controller->menu.lyrics->trigger();
    play("Sung");
    ASSERT_TRUE(eventually([&] { return lines().count() == 5; }));
    clickLine(4); // no time of its own: nothing happens
    // Playback is still near the start. Had the click jumped to the last timed line, the time
    // would be 6 seconds or more.
    EXPECT_LT(playedSeconds(), 5.0);
    clickLine(3);
    // Row 3 is stamped 6.00. The upper bound allows for playback going on between the click and
    // the reading.
    EXPECT_GE(playedSeconds(), 6.0);
    EXPECT_LT(playedSeconds(), 7.5);
    // Read without waiting: the highlight moves with the click, not at some later update.
    EXPECT_EQ(panel().currentLine(), 3);
    EXPECT_TRUE(controller->player().playing());
}

TEST_F(LyricsViewTest, EachSongShowsItsOwnWordsOrSaysThereAreNone) {
    controller->menu.lyrics->trigger();
    const auto message = [&] {
        return panel().findChild<QLabel*>(QStringLiteral("lyricsMessage"));
    };
    EXPECT_TRUE(message()->isVisible()) << "nothing plays yet";
    play("Bare");
    EXPECT_TRUE(eventually(
        [&] { return message()->text() == QStringLiteral("No lyrics for this song."); }));
    play("Sung");
    EXPECT_TRUE(eventually([&] { return lines().count() == 5 && lines().isVisible(); }));
    // Hidden, the panel keeps the song's words and follows again once shown.
    controller->menu.lyrics->trigger();
    controller->menu.lyrics->trigger();
    // Checked at once, without eventually, so the rows must have been kept and not be on their way
    // again.
    EXPECT_EQ(lines().count(), 5);
}

} // namespace quavera::test
