/*
 * Turns a GetInfoContent into a form of four pages and reads the widgets back as InfoValues,
 * without touching any song. The constructor builds all pages at once; the builders keep the
 * editable widgets in members that entered() dereferences later, so a page cannot be left for lazy
 * building. A text field without a shared value arrives as an empty optional and appears blank
 * with a Mixed placeholder. Cover changes travel apart from the fields: paste, choose and remove
 * set coverEdit_ and redraw through showCover. songFacts needs no dialog; it computes rows that
 * fit GetInfoContent's facts.
 */
#include "app/ui/GetInfoDialog.h"

#include "platform/core/Dialogs.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace quavera {

namespace {

using songinfo::indexOf;
using F = songinfo::InfoField;

// Serves both as the cover label's minimum side and as the box showCover scales pictures into, so
// a scaled cover fits without making the label grow.
constexpr int kCoverSide = 240;

// Whole seconds only, rounded down, with hours shown from 3600 seconds on. 3725000 ms is 3725 s,
// giving 1:02:05; 59999 ms gives 0:59.
QString lengthText(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000;
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// An empty optional reads "Never", which suits a play date; songFacts handles a missing added date
// itself. The seconds count from the Unix epoch and are shown in local time and the locale's short
// format.
QString dateText(const std::optional<std::int64_t>& seconds) {
    if (!seconds)
        return GetInfoDialog::tr("Never");
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(*seconds), QLocale::ShortFormat);
}

// The value all songs share, else "Mixed".
template <typename Text> QString sharedText(const SongList& songs, Text text) {
    // The list must not be empty, since front() is read before the loop; songFacts returns early
    // for that case. Comparison is on the displayed text, so two values that format alike count as
    // shared.
    const QString first = text(songs.front()->properties());
    for (const SongRef& song : songs) {
        if (text(song->properties()) != first)
            return GetInfoDialog::tr("Mixed");
    }
    return first;
}

// Encodes in memory: the buffer writes into the byte array, whose content is then copied out as a
// std::string, the form coverEdit_ holds.
std::string pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The button has no parent yet; it gets one when the row holding it is added to the page's layout.
QPushButton* button(const char* name, const QString& text) {
    auto* made = new QPushButton(text);
    made->setObjectName(QString::fromLatin1(name));
    made->setAccessibleName(text);
    return made;
}

} // namespace

// Gathers totals and extreme dates in one pass, then builds the rows in display order. Numbers are
// summed over all songs, while kind and rates go through sharedText and become "Mixed" when they
// differ. No songs give no rows.
QList<QPair<QString, QString>> songFacts(const SongList& songs) {
    if (songs.empty())
        return {};
    std::int64_t length = 0, size = 0, plays = 0;
    std::optional<std::int64_t> lastPlayed, added;
    for (const SongRef& song : songs) {
        const SongProperties& p = song->properties();
        // Milliseconds, as lengthText expects. Each song's fraction is dropped before adding, so
        // the sum stays in integers.
        length += static_cast<std::int64_t>(p.time.real());
        size += static_cast<std::int64_t>(p.size.real());
        plays += p.history.playCount;
        // value_or seeds the running maximum with the song's own date, so the first dated song
        // sets it and undated songs are passed over. Plays at 100 and 300 give 300; the added date
        // below takes the minimum in the same way, 100.
        if (p.history.lastPlayed)
            lastPlayed =
                std::max(lastPlayed.value_or(*p.history.lastPlayed), *p.history.lastPlayed);
        if (p.history.dateAdded)
            added = std::min(added.value_or(*p.history.dateAdded), *p.history.dateAdded);
    }
    const bool one = songs.size() == 1;
    // Zero or negative means the rate is not known and gives an empty text rather than "0 kbps".
    // The fraction is cut off before the locale formats the number.
    const auto number = [](const Number& n, const QString& unit) {
        return n.real() > 0 ? unit.arg(QLocale().toString(static_cast<qint64>(n.real())))
                            : QString();
    };
    // A missing added date is left blank here, because dateText would call it "Never". With
    // several songs the first row holds their count in place of a path.
    return {
        {GetInfoDialog::tr("File"),
         one ? QString::fromStdString(songs.front()->properties().fpath)
             : GetInfoDialog::tr("%n songs", nullptr, static_cast<int>(songs.size()))},
        {GetInfoDialog::tr("Kind"),
         sharedText(songs, [](const SongProperties& p) { return QString::fromStdString(p.kind); })},
        {GetInfoDialog::tr("Length"), lengthText(length)},
        {GetInfoDialog::tr("Bit rate"), sharedText(songs,
                                                   [&](const SongProperties& p) {
                                                       return number(p.bitRate,
                                                                     GetInfoDialog::tr("%1 kbps"));
                                                   })},
        {GetInfoDialog::tr("Sample rate"), sharedText(songs,
                                                      [&](const SongProperties& p) {
                                                          return number(p.sampleRate,
                                                                        GetInfoDialog::tr("%1 Hz"));
                                                      })},
        {GetInfoDialog::tr("Size"), QLocale().formattedDataSize(size)},
        {GetInfoDialog::tr("Play count"), QLocale().toString(plays)},
        {GetInfoDialog::tr("Last played"), dateText(lastPlayed)},
        {GetInfoDialog::tr("Date added"), added ? dateText(added) : QString()},
    };
}

// Widgets are created without a parent and adopted as they enter a layout or tab, so the dialog
// ends up owning them all. The content is only read during construction; later changes to it do
// not reach the form.
GetInfoDialog::GetInfoDialog(const GetInfoContent& content, QWidget* parent)
    : QDialog(parent), severalSongs_(content.severalSongs) {
    setObjectName(QStringLiteral("getInfoDialog"));
    setWindowTitle(tr("Get Info"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(content.heading);
    heading->setObjectName(QStringLiteral("getInfoHeading"));
    heading->setAccessibleName(tr("Songs shown"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("getInfoPages"));
    tabs->setAccessibleName(tr("Get Info pages"));
    tabs->addTab(buildDetails(content), tr("Details"));
    tabs->addTab(buildArtwork(content), tr("Artwork"));
    tabs->addTab(buildLyrics(content), tr("Lyrics"));
    tabs->addTab(buildFile(content), tr("File"));
    layout->addWidget(tabs, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 480);
}

// Creates the edit for one field, fills it and files it in lines_, which is how entered() finds it
// again. The accessible name matters beyond screen readers: buildDetails derives the object name
// from it.
QLineEdit* GetInfoDialog::lineFor(F field, const QString& accessibleName,
                                  const GetInfoContent& content) {
    auto* line = new QLineEdit;
    line->setAccessibleName(accessibleName);
    const auto& shown = content.shown[indexOf(field)];
    // A value that is not shared leaves the text empty, which is what lets the "Mixed" placeholder
    // show. The placeholder is never part of text(), so it cannot be collected as if the user had
    // typed it.
    line->setText(QString::fromStdString(shown.value_or(std::string())));
    if (!shown)
        line->setPlaceholderText(tr("Mixed"));
    if (songinfo::isNumberField(field)) {
        // Limits typing to whole numbers from 0 to 99999. The validator does not alter text set
        // from code, and the field can still be cleared. The line owns it.
        line->setValidator(new QIntValidator(0, 99999, line));
        line->setMaximumWidth(70);
    }
    // Fields edited by other widgets, such as comments, lyrics and rating, keep a null entry here,
    // so loops over lines_ have to test for it.
    lines_[indexOf(field)] = line;
    return line;
}

QWidget* GetInfoDialog::buildDetails(const GetInfoContent& content) {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // Each label is used twice, as the visible row title and as the accessible name of its edit.
    const struct {
        F field;
        QString label;
    } texts[] = {{F::Name, tr("Name")},
                 {F::Artist, tr("Artist")},
                 {F::AlbumArtist, tr("Album artist")},
                 {F::Album, tr("Album")},
                 {F::Genre, tr("Genre")},
                 {F::Composer, tr("Composer")},
                 {F::Grouping, tr("Grouping")}};
    for (const auto& text : texts)
        form->addRow(text.label, lineFor(text.field, text.label, content));
    form->addRow(tr("Year"), lineFor(F::Year, tr("Year"), content));
    // Lays out "number of count" in one row, with the trailing stretch keeping the narrow edits
    // together at the left. The count's accessible name is built from the number's, for example
    // "Track count", so the two can be told apart.
    const auto pair = [&](F number, F count, const QString& what) {
        auto* row = new QHBoxLayout;
        row->addWidget(lineFor(number, what, content));
        row->addWidget(new QLabel(tr("of")));
        row->addWidget(lineFor(count, tr("%1 count").arg(what), content));
        row->addStretch(1);
        return row;
    };
    form->addRow(tr("Track"), pair(F::TrackNumber, F::TrackCount, tr("Track")));
    form->addRow(tr("Disc"), pair(F::DiscNumber, F::DiscCount, tr("Disc")));

    comments_ = new QPlainTextEdit;
    comments_->setObjectName(QStringLiteral("getInfoComments"));
    comments_->setAccessibleName(tr("Comments"));
    // Tab moves on to the next field instead of being typed into the comment, so the form can be
    // walked through by keyboard.
    comments_->setTabChangesFocus(true);
    comments_->setMaximumHeight(70);
    // Comments span several lines and so bypass lineFor; the blank text and the placeholder follow
    // the same rule as there.
    const auto& comments = content.shown[indexOf(F::Comments)];
    comments_->setPlainText(QString::fromStdString(comments.value_or(std::string())));
    if (!comments)
        comments_->setPlaceholderText(tr("Mixed"));
    form->addRow(tr("Comments"), comments_);

    compilation_ = new QCheckBox(tr("Part of a compilation"));
    compilation_->setObjectName(QStringLiteral("getInfoCompilation"));
    compilation_->setAccessibleName(tr("Part of a compilation"));
    const auto& compilation = content.shown[indexOf(F::Compilation)];
    // With several songs a box that stays half-ticked leaves each song as it is.
    compilation_->setTristate(content.severalSongs);
    // No shared value gives the half-ticked state, "1" a tick, and everything else, the empty text
    // included, no tick. entered() writes the same "1" and "0" back.
    compilation_->setCheckState(!compilation          ? Qt::PartiallyChecked
                                : *compilation == "1" ? Qt::Checked
                                                      : Qt::Unchecked);
    form->addRow(QString(), compilation_);

    rating_ = new QComboBox;
    rating_->setObjectName(QStringLiteral("getInfoRating"));
    rating_->setAccessibleName(tr("Rating"));
    // This entry exists only for several songs and comes first, so it is the current one until a
    // shared rating selects another. Its data is empty, which sets it apart from "None" with its
    // "0".
    if (content.severalSongs)
        rating_->addItem(tr("Unchanged"), QString());
    rating_->addItem(tr("None"), QStringLiteral("0"));
    // Each item shows its stars and carries the stored value, 20 for each star, so three stars
    // hold "60".
    for (int stars = 1; stars <= 5; ++stars)
        rating_->addItem(QString(stars, QChar(0x2605)), QString::number(stars * 20));
    const auto& rating = content.shown[indexOf(F::Rating)];
    if (rating) {
        // Whole stars only, rounded down and held within 0 to 5 so that findData always meets an
        // existing item. A rating of "70" gives 70 / 20 = 3 and selects "60"; "10" gives 0 and
        // selects "None"; "150" gives 7, is cut to 5 and selects "100".
        const int stars = std::clamp(std::atoi(rating->c_str()) / 20, 0, 5);
        rating_->setCurrentIndex(rating_->findData(QString::number(stars ? stars * 20 : 0)));
    }
    form->addRow(tr("Rating"), rating_);
    // Runs after all edits exist and names them from their accessible names without spaces: "Album
    // artist" becomes getInfoAlbumartist. The names therefore follow the labels, translation
    // included.
    for (auto* line : lines_) {
        if (line)
            line->setObjectName(QStringLiteral("getInfo") + line->accessibleName().remove(' '));
    }
    return page;
}

// Shows the cover with its three buttons. When the cover may not be edited the buttons stay
// visible but disabled, and a note tells the user which preference enables them.
QWidget* GetInfoDialog::buildArtwork(const GetInfoContent& content) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    cover_ = new QLabel;
    cover_->setObjectName(QStringLiteral("getInfoCover"));
    cover_->setAccessibleName(tr("Cover art"));
    cover_->setAlignment(Qt::AlignCenter);
    cover_->setMinimumSize(kCoverSide, kCoverSide);
    cover_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(cover_, 1);
    // cover_ has to exist by now, as showCover writes to it. The call puts "No cover art" there
    // when no picture is given, so the "Mixed" text below must come after it to replace it.
    showCover(content.cover);
    if (!content.cover && content.severalSongs)
        cover_->setText(tr("Mixed"));
    auto* buttons = new QHBoxLayout;
    QPushButton* paste = button("getInfoPasteCover", tr("Paste"));
    QPushButton* choose = button("getInfoChooseCover", tr("Choose File…"));
    QPushButton* remove = button("getInfoRemoveCover", tr("Remove"));
    connect(paste, &QPushButton::clicked, this, &GetInfoDialog::pasteCover);
    connect(choose, &QPushButton::clicked, this, &GetInfoDialog::chooseCover);
    connect(remove, &QPushButton::clicked, this, &GetInfoDialog::removeCover);
    for (QPushButton* b : {paste, choose, remove}) {
        b->setEnabled(content.coverEditable);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    if (!content.coverEditable) {
        auto* note = new QLabel(tr("Cover art is kept in the song files. To change it, turn on "
                                   "Preferences › Library › Write changes into the song files."));
        note->setObjectName(QStringLiteral("getInfoCoverNote"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    return page;
}

// Same blank-and-placeholder rule as the comments, but Tab keeps its usual meaning here and is
// typed into the text.
QWidget* GetInfoDialog::buildLyrics(const GetInfoContent& content) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lyrics_ = new QPlainTextEdit;
    lyrics_->setObjectName(QStringLiteral("getInfoLyrics"));
    lyrics_->setAccessibleName(tr("Lyrics"));
    const auto& lyrics = content.shown[indexOf(F::Lyrics)];
    lyrics_->setPlainText(QString::fromStdString(lyrics.value_or(std::string())));
    if (!lyrics)
        lyrics_->setPlaceholderText(tr("Mixed"));
    layout->addWidget(lyrics_);
    return page;
}

QWidget* GetInfoDialog::buildFile(const GetInfoContent& content) {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (const auto& [what, value] : content.facts) {
        auto* label = new QLabel(value);
        label->setAccessibleName(what);
        // Lets the user select and copy a value, such as the file's path, though it cannot be
        // edited.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        form->addRow(what, label);
    }
    return page;
}

// Reports the widgets as they stand, without comparing them with what was shown at first: a
// "Mixed" text field left alone comes back as an empty string, just like one the user emptied.
songinfo::InfoValues GetInfoDialog::entered() const {
    songinfo::InfoValues values;
    for (std::size_t i = 0; i < songinfo::kInfoFieldCount; ++i) {
        // Single-line fields lose blanks at both ends, so one holding only spaces counts as empty.
        // Comments and lyrics below keep their text as typed, line breaks and outer spaces
        // included.
        if (lines_[i])
            values[i] = lines_[i]->text().trimmed().toStdString();
    }
    values[indexOf(F::Comments)] = comments_->toPlainText().toStdString();
    values[indexOf(F::Lyrics)] = lyrics_->toPlainText().toStdString();
    const Qt::CheckState state = compilation_->checkState();
    // Half-ticked (several songs only) leaves the field blank: unchanged.
    if (state != Qt::PartiallyChecked)
        values[indexOf(F::Compilation)] = QString::number(state == Qt::Checked).toStdString();
    // The chosen item's data, not its label: "0" to "100" in steps of 20, or empty for
    // "Unchanged".
    values[indexOf(F::Rating)] = rating_->currentData().toString().toStdString();
    return values;
}

// Takes encoded bytes, and treats none, empty and undecodable alike: the null picture selects the
// text branch. It changes the label only, so callers set coverEdit_ themselves.
void GetInfoDialog::showCover(const std::optional<std::string>& image) {
    QImage picture;
    if (image && !image->empty())
        picture.loadFromData(reinterpret_cast<const uchar*>(image->data()),
                             static_cast<int>(image->size()));
    if (picture.isNull()) {
        cover_->setPixmap(QPixmap());
        cover_->setText(tr("No cover art"));
        return;
    }
    // Fits the picture into the square without distortion, enlarging small ones too: 1000 by 500
    // and 100 by 50 both become 240 by 120. Only the display is scaled; the bytes in coverEdit_
    // keep their full size.
    cover_->setPixmap(QPixmap::fromImage(
        picture.scaled(kCoverSide, kCoverSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Tries encoded formats before the decoded picture, since a clipboard may offer both and encoding
// again would change the bytes. With neither present, the earlier cover and edit stand.
void GetInfoDialog::pasteCover() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    // A copied image file keeps its own encoding; a picture from another program becomes PNG.
    for (const char* type : {"image/png", "image/jpeg"}) {
        if (data->hasFormat(QString::fromLatin1(type))) {
            coverEdit_ = data->data(QString::fromLatin1(type)).toStdString();
            showCover(coverEdit_);
            return;
        }
    }
    if (data->hasImage()) {
        coverEdit_ = pngBytes(qvariant_cast<QImage>(data->imageData()));
        showCover(coverEdit_);
    }
}

// Leaves the cover and any earlier edit alone unless a file was chosen, could be opened and
// decodes as a picture; coverEdit_ is assigned only after all three.
void GetInfoDialog::chooseCover() {
    OpenPanelRequest request;
    request.allowedTypes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    const auto chosen = Dialogs::shared().runOpenPanel(request);
    if (!chosen || chosen->isEmpty())
        return;
    QFile file(chosen->first());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // Decoded merely as a test. What is kept are the file's own bytes, so a JPEG stays the same
    // JPEG.
    QImage check;
    if (!check.loadFromData(bytes))
        return; // not a picture: the cover stays as it was
    coverEdit_ = bytes.toStdString();
    showCover(coverEdit_);
}

void GetInfoDialog::removeCover() {
    // An engaged but empty string means "remove", whereas an empty optional means the cover was
    // not edited; resetting the optional here would lose the removal.
    coverEdit_ = std::string();
    showCover(coverEdit_);
}

} // namespace quavera
