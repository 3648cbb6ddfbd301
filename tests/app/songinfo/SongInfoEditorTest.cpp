/*
 * Checks how edits in a song info form reach the library's records and the song files. The first
 * tests cover the plain value functions: sharedValues decides what the form shows for a selection,
 * and editFrom compares that with what was entered to find the fields to change. The fixture's
 * tests then hand such an edit to SongInfoEditor, which works on real audio files copied to a
 * temporary folder. They compare records, tags read back from disk and the listener's events, also
 * after an undo and after a failed write.
 */
#include "app/songinfo/SongInfoEditor.h"

#include "app/coverart/CoverArt.h"
#include "app/import/ImportedSong.h"
#include "app/import/TagReader.h"
#include "tests/app/import/SongFixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace quavera::songinfo {
namespace {

namespace fs = std::filesystem;
using F = InfoField;
using test::SongKind;

// Fields not named are shown as empty, which means that the songs agree on having no value. A null
// pointer stands for a field on which they differ, and becomes nullopt.
MaybeValues shownValues(std::initializer_list<std::pair<F, const char*>> values) {
    MaybeValues shown;
    for (std::size_t i = 0; i < kInfoFieldCount; ++i)
        shown[i] = "";
    for (const auto& [field, value] : values)
        shown[indexOf(field)] = value ? std::optional<std::string>(value) : std::nullopt;
    return shown;
}

// Gives the form's contents after typing: it starts from what was shown, with differing values as
// blanks, and then puts the typed text over it. An untouched field therefore equals its shown
// value and must yield no edit.
InfoValues entered(const MaybeValues& shown,
                   std::initializer_list<std::pair<F, const char*>> typed) {
    InfoValues values;
    for (std::size_t i = 0; i < kInfoFieldCount; ++i)
        values[i] = shown[i].value_or("");
    for (const auto& [field, value] : typed)
        values[indexOf(field)] = value;
    return values;
}

// The same blank means different things by selection: with several songs it leaves the field
// alone, while with one song it clears the value. An empty Compilation counts as off, so entering
// "0" over it is no change.
TEST(InfoEdit, OnlyWhatTheUserChangedIsEdited) {
    // Album "A" shared, names differ (none shown), compilation shared as off.
    const MaybeValues several =
        shownValues({{F::Album, "A"}, {F::Name, nullptr}, {F::Year, "1999"}});
    const MaybeValues one = shownValues({{F::Album, "A"}, {F::Name, "N"}, {F::Year, "1999"}});
    const struct {
        const char* name;
        // Must stay a reference, since the loop below tells the two selections apart by address. A
        // copy would make each case count as one song.
        const MaybeValues& shown;
        std::initializer_list<std::pair<F, const char*>> typed;
        std::vector<std::pair<F, std::string>> expected;
    } cases[] = {
        {"nothing typed", several, {}, {}},
        {"several: a blank field stays", several, {{F::Album, ""}, {F::Year, ""}}, {}},
        {"several: a new value for all",
         several,
         {{F::Name, "N"}, {F::Genre, "Jazz"}},
         {{F::Name, "N"}, {F::Genre, "Jazz"}}},
        {"several: the shared value again", several, {{F::Album, "A"}}, {}},
        {"several: compilation unticked on purpose",
         several,
         {{F::Compilation, "0"}},
         {}}, // shown as off already
        {"several: compilation ticked", several, {{F::Compilation, "1"}}, {{F::Compilation, "1"}}},
        {"one song: an emptied field", one, {{F::Album, ""}}, {{F::Album, ""}}},
        {"one song: a year of 0 is none", one, {{F::Year, "0"}}, {{F::Year, ""}}},
    };
    for (const auto& c : cases) {
        const InfoEdit edit = editFrom(c.shown, entered(c.shown, c.typed), &c.shown == &several);
        MaybeValues expected;
        for (const auto& [field, value] : c.expected)
            expected[indexOf(field)] = value;
        // Compares all the fields, so an edit to a field that the case doesn't list fails too.
        EXPECT_EQ(edit.fields, expected) << c.name;
    }
}

// An empty optional and an empty string are different answers. Track Count is 12 in one song and
// missing in the other, so it is nullopt, whereas Genre is missing in both and so is shared as "".
TEST(InfoFields, SeveralSongsShareOnlyTheValuesAllHold) {
    SongProperties a, b;
    a.name = "One";
    b.name = "Two";
    a.album = b.album = "Same";
    a.setValue("Compilation", Number(1));
    b.setValue("Compilation", Number(1));
    a.setValue("Track Count", Number(12));
    const MaybeValues shared =
        sharedValues({std::make_shared<SongObj>(a), std::make_shared<SongObj>(b)});
    EXPECT_EQ(shared[indexOf(F::Name)], std::nullopt);
    EXPECT_EQ(shared[indexOf(F::Album)], "Same");
    EXPECT_EQ(shared[indexOf(F::Compilation)], "1");
    EXPECT_EQ(shared[indexOf(F::TrackCount)], std::nullopt);
    EXPECT_EQ(shared[indexOf(F::Genre)], "");
}

// Keeps one entry, path and key, for each edited value, so a test can count the edits announced to
// the listener. Other events are ignored.
class Recorder : public LibraryListener {
public:
    void songValueEdited(const SongObj& song, std::string_view key) override {
        edits.push_back(song.properties().fpath + " " + std::string(key));
    }
    void songsAdded(const SongList&) override {}
    void songRemoved(const SongObj&) override {}
    void playlistAdded(const PlayList&, const SongList&) override {}
    void playlistRenamed(const PlayList&) override {}
    void playlistRulesChanged(const PlayList&) override {}
    void playlistItemsChanged(const PlayList&, const SongList&) override {}
    void playlistDeleted(const PlayList&) override {}
    std::vector<std::string> edits;
};

// Read in binary so that two results can be compared byte for byte, which shows whether a file was
// touched at all.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the file anew at each call, so it shows what is on disk and not what the record says. The
// file must be readable as a song, as the result is used unchecked.
importer::SongDescription fileTags(const SongRef& song) {
    return *importer::readSongDescription(song->properties().fpath).song;
}

// Holds one song in each of three file formats, so that each test covers all three tag writers.
// The songs are not added to the library: tests pass the list to the editor directly.
class SongInfoEditing : public ::testing::Test {
protected:
    void SetUp() override {
        library.setListener(&recorder);
        for (const SongKind kind : {SongKind::Mp3, SongKind::Flac, SongKind::TtaApe}) {
            const std::string path = test::copySong(kind, folder.path());
            songs.push_back(std::make_shared<SongObj>(
                importer::songPropertiesOf(*importer::readSongDescription(path).song)));
        }
    }
    static WritesFile writingAll() {
        return [](const SongObj&) { return true; };
    }

    test::TemporaryFolder folder;
    Library library;
    Recorder recorder;
    // Bound to the library, which must therefore be declared above it.
    SongInfoEditor editor{library};
    SongList songs;
};

TEST_F(SongInfoEditing, SeveralSongsTakeOnlyTheEditedFieldInRecordsAndFiles) {
    const MaybeValues shown = sharedValues(songs);
    const InfoEdit edit = editFrom(shown, entered(shown, {{F::Album, "New Album"}}), true);
    EXPECT_TRUE(editor.apply(songs, edit, writingAll()).empty());
    // One event per song means that Album alone was edited. The names shown as blank because they
    // differ caused none.
    ASSERT_EQ(recorder.edits.size(), songs.size());
    for (const SongRef& song : songs) {
        EXPECT_EQ(song->properties().album, "New Album");
        EXPECT_EQ(fileTags(song).album, "New Album") << song->properties().fpath;
        EXPECT_EQ(fileTags(song).title, song->properties().name) << "a blank field stays";
        EXPECT_EQ(fileTags(song).artist, test::kArtist);
    }
}

TEST_F(SongInfoEditing, UndoPutsBackRecordsAndFiles) {
    const std::string titleBefore = songs[0]->properties().name;
    InfoEdit edit;
    edit.fields[indexOf(F::Name)] = "Renamed";
    // Set but empty, which clears the genre, unlike a field left as nullopt, which isn't edited.
    edit.fields[indexOf(F::Genre)] = "";
    edit.cover = test::coverPngBytes();
    ASSERT_TRUE(editor.apply(songs, edit, writingAll()).empty());
    // Makes sure the edit reached a file, as otherwise the checks after the undo would pass
    // without anything having been undone.
    ASSERT_EQ(fileTags(songs[1]).title, "Renamed");

    ASSERT_TRUE(editor.canUndo());
    EXPECT_TRUE(editor.undo().empty());
    // The whole apply, across three songs, two fields and a cover, is one step to undo.
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(songs[0]->properties().name, titleBefore);
    for (const SongRef& song : songs) {
        EXPECT_EQ(song->properties().genre, test::kGenre);
        EXPECT_EQ(fileTags(song).genre, test::kGenre) << song->properties().fpath;
        EXPECT_EQ(fileTags(song).title, song->properties().name) << song->properties().fpath;
        // The copied files start without a cover, so undoing must take the added one out again.
        EXPECT_FALSE(coverart::embeddedCover(song->properties().fpath)) << song->properties().fpath;
    }
}

TEST_F(SongInfoEditing, FilesAreLeftAloneWhenWritingIsOffOrFails) {
    fs::permissions(songs[1]->properties().fpath, fs::perms::owner_read);
    const std::string untouched = fileBytes(songs[0]->properties().fpath);
    const std::string readOnly = fileBytes(songs[1]->properties().fpath);
    InfoEdit edit;
    edit.fields[indexOf(F::Composer)] = "Someone";
    // Picks the song by address, so the editor must pass the very objects in the list. The first
    // song could be written but isn't asked for, and the second is asked for but read-only, so
    // just one problem is expected.
    const WritesFile onlyTheReadOnlyOne = [&](const SongObj& song) {
        return &song == songs[1].get();
    };

    const auto problems = editor.apply(songs, edit, onlyTheReadOnlyOne);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].path, songs[1]->properties().fpath);
    EXPECT_EQ(problems[0].result.problem, tags::TagWriteProblem::ReadOnly);
    EXPECT_EQ(fileBytes(songs[0]->properties().fpath), untouched);
    EXPECT_EQ(fileBytes(songs[1]->properties().fpath), readOnly);
    for (const SongRef& song : songs)
        EXPECT_EQ(song->properties().composer, "Someone") << "the store keeps it all the same";
}

} // namespace
} // namespace quavera::songinfo
