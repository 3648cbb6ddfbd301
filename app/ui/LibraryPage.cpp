/*
 * Maps three tick boxes to and from a TagWritingPrefs value and stores nothing itself. showPrefs
 * fills the boxes and chosen reads them back; in between, a signal keeps the second box enabled
 * only while the first is ticked.
 */
#include "app/ui/LibraryPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace quavera {

namespace {

// The text doubles as the accessible name; the object name is separate and stays the same in every
// language.
QCheckBox* checkBox(const char* name, const QString& text) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(text);
    return box;
}

} // namespace

LibraryPage::LibraryPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("libraryPage"));
    auto* layout = new QVBoxLayout(this);
    songsAddedHere_ = checkBox("writeTagsIntoFiles", tr("Write changes into the song files"));
    songsAddedHere_->setToolTip(tr("What you change in Get Info goes into the tags of the songs "
                                   "added in Quavera, where other players see it too."));
    iTunesSongs_ = checkBox("writeTagsIntoITunesFiles",
                            tr("Also into the files of an iTunes library's songs"));
    iTunesSongs_->setToolTip(tr("iTunes may share these files; Quavera never writes the iTunes "
                                "library file itself."));
    ratingsAndPlayCounts_ =
        checkBox("ratingsInFiles", tr("Keep ratings and play counts in the files"));
    ratingsAndPlayCounts_->setToolTip(tr("So that another computer sees them when it adds the "
                                         "same files."));
    auto* note = new QLabel(tr("Your changes are always kept in Quavera's library store."));
    note->setObjectName(QStringLiteral("libraryPageNote"));
    note->setWordWrap(true);
    auto* indented = new QHBoxLayout;
    // The inset marks this box as depending on the one above it.
    indented->addSpacing(24);
    indented->addWidget(iTunesSongs_);
    layout->addWidget(songsAddedHere_);
    layout->addLayout(indented);
    layout->addWidget(ratingsAndPlayCounts_);
    layout->addWidget(note);
    layout->addStretch(1);
    // Follows later clicks only; the state at the start is set by showPrefs.
    connect(songsAddedHere_, &QCheckBox::toggled, iTunesSongs_, &QWidget::setEnabled);
}

void LibraryPage::showPrefs(const songinfo::TagWritingPrefs& prefs) {
    songsAddedHere_->setChecked(prefs.songsAddedHere);
    iTunesSongs_->setChecked(prefs.iTunesSongs);
    // Needed besides the signal, because toggled is not sent when setChecked leaves the box as it
    // was. On a new page with songsAddedHere false, the second box would otherwise stay enabled.
    iTunesSongs_->setEnabled(prefs.songsAddedHere);
    ratingsAndPlayCounts_->setChecked(prefs.ratingsAndPlayCounts);
}

// Reads ticks, not whether a box is enabled: iTunesSongs can be true while songsAddedHere is
// false, which preserves the user's choice for when the first box is ticked again.
songinfo::TagWritingPrefs LibraryPage::chosen() const {
    songinfo::TagWritingPrefs prefs;
    prefs.songsAddedHere = songsAddedHere_->isChecked();
    prefs.iTunesSongs = iTunesSongs_->isChecked();
    prefs.ratingsAndPlayCounts = ratingsAndPlayCounts_->isChecked();
    return prefs;
}

} // namespace quavera
