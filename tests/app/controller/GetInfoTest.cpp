/*
 * Opens the Get Info dialog from the menu on real song files and checks an edit in both places it
 * can land: the library's songs and the tags in the files. The fixture tags the files with one
 * genre and gives the library another, so a test can tell which of the two was changed or
 * restored. Preferences are stored before the launch, then songs are selected, the dialog is found
 * among the open windows, edited and accepted. Undo, star ratings and the preferences page are
 * checked the same way, by reading back songs, files or settings.
 */
#include "app/import/TagReader.h"
#include "app/songinfo/TagWritingPrefs.h"
#include "app/ui/GetInfoDialog.h"
#include "app/ui/LibraryPage.h"
#include "app/ui/MyTableView.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

namespace quavera::test {

namespace {

// Hidden dialogs are passed over, as a closed one may still be listed among the top-level widgets.
// Gives null when none is open.
GetInfoDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<GetInfoDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Reads the tag afresh from the file, so it shows what was really written, whatever the library
// holds.
std::string fileGenre(const std::string& path) {
    return importer::readSongDescription(path).song->genre;
}

} // namespace

// Two songs of an iTunes library, Mp3 and Flac files tagged "Jazz", held as "Rock" by the
// library file.
class GetInfo : public ControllerFixture {
protected:
    // Only prepares the files and the library text. Each test calls launch() itself, after storing
    // any further preferences it needs.
    void SetUp() override {
        ControllerFixture::SetUp();
        qputenv("QUAVERA_AUDIO", "null");
        LibraryXml xml;
        int id = 1;
        for (const SongKind kind : {SongKind::Mp3, SongKind::Flac}) {
            paths.push_back(copySong(kind, dir.path().toStdString(), true));
            xml.addTrack(
                track(id, id == 1 ? "First" : "Second", "Artist", "file://" + paths.back()) +
                kv("Album", str("Shared Album")) + kv("Genre", str("Rock")) +
                kv("Kind", str(id == 1 ? "MPEG audio file" : "FLAC audio file")) +
                kv("Total Time", integer(kSongLengthMs)) + kv("Bit Rate", integer(128)) +
                kv("Sample Rate", integer(44100)) + kv("Size", integer(24576)) +
                kv("Play Count", integer(3)) +
                kv("Date Added", "<date>2024-05-04T10:00:00Z</date>"));
            ++id;
        }
        xml.addPlaylist(masterPlaylist("Library", {1, 2}));
        library = xml.str();
    }
    // The preference is stored before the launch so that the controller finds it from the start.
    void launch(bool writeITunesFiles) {
        defaults->settings().setValue(songinfo::kWriteITunesTagsKey, writeITunesFiles);
        launchWithLibrary(library);
    }
    GetInfoDialog* getInfoOnAll() {
        controller->mainList->selectAll();
        controller->menu.getInfo->trigger();
        return openDialog();
    }
    QString shot(const QString& name) {
        const QString shots = QStringLiteral(QUAVERA_SCREENSHOT_DIR);
        QDir().mkpath(shots);
        return shots + "/" + name;
    }
    // Returned by value, so a caller's loop runs over its own list even if the shown rows are
    // rebuilt meanwhile.
    SongList songs() const { return controller->library().records(); }

    std::vector<std::string> paths;
    std::string library;
};

TEST_F(GetInfo, SeveralSongsShowWhatTheyShareAndTakeOnlyTheEditedField) {
    launch(false);
    GetInfoDialog* dialog = getInfoOnAll();
    ASSERT_TRUE(dialog);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("getInfoName"));
    auto* album = dialog->findChild<QLineEdit*>(QStringLiteral("getInfoAlbum"));
    auto* genre = dialog->findChild<QLineEdit*>(QStringLiteral("getInfoGenre"));
    // The two names differ, so the field is blank with "Mixed" as its hint. The albums agree, so
    // theirs is filled in.
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Mixed"));
    EXPECT_EQ(album->text(), QStringLiteral("Shared Album"));
    dialog->grab().save(shot(QStringLiteral("get-info-several.png")));
    genre->setText(QStringLiteral("Blues"));
    dialog->accept();

    for (const SongRef& song : songs()) {
        EXPECT_EQ(song->properties().genre, "Blues");
        EXPECT_NE(song->properties().name, "") << "a blank field stays as each song has it";
    }
    for (const std::string& path : paths)
        EXPECT_EQ(fileGenre(path), kGenre) << "an iTunes library's files are left alone";

    ASSERT_TRUE(controller->menu.undo->isEnabled());
    // One undo takes back the edit on both songs, and nothing is left to undo after it.
    controller->menu.undo->trigger();
    for (const SongRef& song : songs())
        EXPECT_EQ(song->properties().genre, "Rock");
    EXPECT_FALSE(controller->menu.undo->isEnabled());
}

TEST_F(GetInfo, WithFileWritingOnTheFilesTakeTheEditAndUndoPutsThemBack) {
    launch(true);
    controller->mainList->selectRow(0, false);
    controller->menu.getInfo->trigger();
    GetInfoDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    dialog->grab().save(shot(QStringLiteral("get-info-one.png")));
    auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("getInfoPages"));
    pages->setCurrentIndex(1);
    dialog->grab().save(shot(QStringLiteral("get-info-one-artwork.png")));
    pages->setCurrentIndex(3);
    dialog->grab().save(shot(QStringLiteral("get-info-one-file.png")));
    // This dialog must go before the next is opened, because openDialog() returns the first
    // visible one it meets.
    dialog->close();

    GetInfoDialog* both = getInfoOnAll();
    ASSERT_TRUE(both);
    both->findChild<QLineEdit*>(QStringLiteral("getInfoGenre"))->setText(QStringLiteral("Blues"));
    both->accept();
    for (const std::string& path : paths)
        EXPECT_EQ(fileGenre(path), "Blues") << path;

    // The files get back their own earlier genre, not the "Rock" the library held for these songs.
    controller->menu.undo->trigger();
    for (const std::string& path : paths)
        EXPECT_EQ(fileGenre(path), kGenre) << path;
}

TEST_F(GetInfo, WithRatingsInFilesAStarRatingReachesTheFile) {
    defaults->settings().setValue(songinfo::kRatingsInFilesKey, true);
    launch(true);
    controller->mainList->selectRow(0, false);
    const std::string path = songs().front()->properties().fpath;
    // Entry 3 stands for three stars, stored as 60 at 20 a star. The file may be written later, so
    // its rating is polled for up to ten seconds.
    controller->menu.rate[3]->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(importer::readSongDescription(path).song->rating, 60, 10000);
}

TEST_F(GetInfo, TheLibraryPageKeepsTheChoices) {
    launch(false);
    controller->menu.showPrefs->trigger();
    auto* page = controller->libraryPage;
    const songinfo::TagWritingPrefs shown = page->chosen();
    EXPECT_TRUE(shown.songsAddedHere);
    EXPECT_FALSE(shown.iTunesSongs);
    EXPECT_FALSE(shown.ratingsAndPlayCounts);
    // Ticking the box changes the page; the choice is looked for in the settings after OK has been
    // clicked.
    page->findChild<QCheckBox*>(QStringLiteral("ratingsInFiles"))->setChecked(true);
    controller->prefsOkButton->click();
    EXPECT_TRUE(songinfo::loadTagWritingPrefs(defaults->settings()).ratingsAndPlayCounts);
}

} // namespace quavera::test
