// Get Info: the dialog over the selected songs, their edit kept and written into the files the
// preferences allow, and its undo.
#include "app/controller/Controller.h"
#include "app/controller/CoverArtViews.h"
#include "app/controller/LyricsView.h"
#include "app/coverart/CoverArt.h"
#include "app/songinfo/TagWritingPrefs.h"
#include "app/tags/TagSnapshot.h"
#include "app/ui/GetInfoDialog.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "platform/core/Defaults.h"
#include "platform/core/Dialogs.h"

#include <QAction>

namespace quavera {

namespace {

// One sentence part for each way a tag write can fail, which editApplied puts after the file's
// path. Only WriteFailed uses the result's detail text; None leaves the switch and gives an empty
// string.
QString problemText(const tags::TagWriteResult& result) {
    using P = tags::TagWriteProblem;
    switch (result.problem) {
    case P::None:
        break;
    case P::Missing:
        return Controller::tr("the file is missing");
    case P::ReadOnly:
        return Controller::tr("the file is read-only");
    case P::InUse:
        return Controller::tr("another program is using the file");
    case P::FolderReadOnly:
        return Controller::tr("no file can be made in its folder");
    case P::NotTaggable:
        return Controller::tr("Quavera does not write tags into this kind of file");
    case P::Damaged:
        return Controller::tr("the file's structure could not be read");
    case P::WriteFailed:
        return Controller::tr("writing failed: %1").arg(QString::fromStdString(result.detail));
    }
    return {};
}

// Exactly one song is shown as its name and artist; any other number becomes a count, so front()
// is not reached with an empty list.
QString headingOf(const SongList& songs) {
    if (songs.size() != 1)
        return Controller::tr("%n songs", nullptr, static_cast<int>(songs.size()));
    const SongProperties& p = songs.front()->properties();
    return Controller::tr("%1 — %2").arg(QString::fromStdString(p.name),
                                         QString::fromStdString(p.artist));
}

} // namespace

void Controller::wireGetInfo() {
    connect(menu.getInfo, &QAction::triggered, this, [this] { getInfo(menu.getInfo); });
    connect(menu.undo, &QAction::triggered, this, [this] { undoEdit(menu.undo); });
}

// The preferences are loaded again on each call, so a change to them counts from the next call on.
// Without a store session a song counts as not added here.
bool Controller::writesFileOf(const SongObj& song) {
    const auto prefs = songinfo::loadTagWritingPrefs(defaults_.settings());
    if (!prefs.songsAddedHere)
        return false;
    return prefs.writesFileOf(storeSession_ && storeSession_->isAddedHere(song));
}

void Controller::getInfo(QObject*) {
    showInfo(selectedSongsInTableOrder());
}

// Collects what the dialog shows, opens it and returns without waiting; the edit is applied later,
// when the dialog is accepted. An empty selection opens nothing.
void Controller::showInfo(const SongList& songs) {
    if (songs.empty())
        return;
    GetInfoContent content;
    content.shown = songinfo::sharedValues(songs);
    content.severalSongs = songs.size() > 1;
    content.heading = headingOf(songs);
    content.facts = songFacts(songs);
    content.coverEditable = false;
    // One song whose file may be written is enough to make the cover editable. With three songs of
    // which only the second qualifies, the flag turns true there and stays so.
    for (const SongRef& song : songs)
        content.coverEditable = content.coverEditable || writesFileOf(*song);
    // Only a single song has its file read for lyrics and cover; several songs show just what
    // sharedValues gave.
    if (!content.severalSongs) {
        const std::string& path = songs.front()->properties().fpath;
        // A reference, so lyrics read from the file land in content.shown. The accepted handler
        // passes that same content to editFrom as the starting values, next to what the user
        // entered.
        auto& lyrics = content.shown[songinfo::indexOf(songinfo::InfoField::Lyrics)];
        // Lyrics the file brings stand until the user changes them here.
        if (lyrics && lyrics->empty())
            lyrics = tags::lyricsInFile(path);
        const auto cover = coverart::embeddedCover(path);
        content.cover = cover ? cover->bytes : std::string();
    }
    auto* dialog = new GetInfoDialog(content, mainWindow);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the handler keeps its own copies of the songs and the shown
    // values. The edit thus goes to the songs the dialog was opened for, even if the selection has
    // changed since.
    connect(dialog, &QDialog::accepted, this, [this, dialog, songs, shown = content.shown] {
        songinfo::InfoEdit edit = songinfo::editFrom(shown, dialog->entered(), songs.size() > 1);
        edit.cover = dialog->coverEdit();
        applyInfoEdit(songs, edit);
    });
    dialog->open();
}

// An edit that changes nothing ends here, with no reload and no alert. Otherwise the editor gets
// writesFileOf as its test for each song, and the problems it returns go to editApplied.
void Controller::applyInfoEdit(const SongList& songs, const songinfo::InfoEdit& edit) {
    if (edit.changesNothing())
        return;
    editApplied(songInfoEditor_.apply(songs, edit,
                                      [this](const SongObj& song) { return writesFileOf(song); }));
}

// Undoing also returns file problems, so it ends in the same refresh and alert as an edit.
void Controller::undoEdit(QObject*) {
    if (songInfoEditor_.canUndo())
        editApplied(songInfoEditor_.undo());
}

// Common last step of applying and undoing: the views are refreshed first, whether or not files
// failed, and only then are failures reported.
void Controller::editApplied(const std::vector<songinfo::FileProblem>& problems) {
    menu.undo->setEnabled(songInfoEditor_.canUndo());
    mainList->reloadData();
    updateStatusLine();
    // The cover view gets a song only when exactly one is selected, and null for none or several.
    const SongList selected = selectedSongsInTableOrder();
    coverArt_->selectionChanged(selected.size() == 1 ? selected.front() : nullptr);
    // The playing song's words may have been among the edits: read them again.
    if (lyricsView_ && player_.song())
        lyricsView_->songStarted(player_.song());
    if (problems.empty())
        return;
    // One line for each failed file; two failures give a title counting 2 and two lines below it.
    QStringList lines;
    for (const songinfo::FileProblem& problem : problems)
        lines << tr("%1: %2").arg(QString::fromStdString(problem.path),
                                  problemText(problem.result));
    Dialogs::shared().runAlert(
        {AlertStyle::Warning,
         tr("%n song file(s) kept their old tags", nullptr, static_cast<int>(problems.size())),
         tr("The library keeps your changes all the same.\n\n") + lines.join(QLatin1Char('\n')),
         {tr("OK")}});
}

} // namespace quavera
