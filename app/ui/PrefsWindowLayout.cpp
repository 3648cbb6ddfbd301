/*
 * Builds the preferences window as a tree of widgets and stores the controls in Outlets, where
 * other code can fill and connect them. buildPrefsWindow() makes the tabs and lays out the General
 * page itself, while the helpers build the Sound page's groups and the plug-in table. Controls are
 * created without a parent and get one when a layout or tab takes them in. No settings are read
 * here, and the one behaviour wired up is the crossfade box switching its dependent controls.
 */
#include "app/ui/InterfaceParts.h"
#include "app/ui/LibraryPage.h"
#include "app/ui/MyTableView.h"
#include "app/ui/Outlets.h"
#include "app/ui/ScrobblingPage.h"
#include "platform/audio/Loudness.h"
#include "platform/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quavera {

namespace {

// The plug-in list: its columns are the plug-in record's keys.
void buildPluginTable(Outlets& o) {
    // Needs o.pluginsPane to be set and to have a layout already, because the finished table is
    // added to that layout at the end.
    o.plugTable = new MyTableView;
    o.plugTable->setObjectName(QStringLiteral("plugTable"));
    const struct {
        const char* identifier;
        const char* title;
        int width;
        TableColumn::Cell cell;
    } columns[] = {{"active", "Active", 50, TableColumn::Cell::CheckBox},
                   {"name", "Name", 110, TableColumn::Cell::Text},
                   {"desc", "Description", 220, TableColumn::Cell::Text},
                   {"dev", "Developer", 110, TableColumn::Cell::Text}};
    // Columns are added in array order, so moving a row above moves the column in the table.
    for (const auto& wanted : columns) {
        auto column = std::make_shared<TableColumn>();
        column->identifier = QString::fromLatin1(wanted.identifier);
        column->title = QString::fromLatin1(wanted.title);
        column->width = wanted.width;
        column->editable = true;
        column->dataCell = wanted.cell;
        o.plugTable->addTableColumn(std::move(column));
    }
    o.pluginsPane->layout()->addWidget(o.plugTable);
}

// Makes a gain field, shared so that the pre-amp and the fallback keep the same limits. Values
// outside the range are clamped: setting 20 gives 15.0 dB. A new box starts at 0.0, and three
// steps up from there give 1.5 dB.
QDoubleSpinBox* decibelBox(const char* name) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(-15.0, 15.0);
    box->setSingleStep(0.5);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" dB"));
    return box;
}

// Builds the Loudness group and appends it to the given layout, whose widget becomes its parent.
void buildSoundGroup(Outlets& o, QBoxLayout* into) {
    auto* sound = new QGroupBox(QCoreApplication::translate("Preferences", "Loudness"));
    auto* grid = new QGridLayout(sound);
    o.loudnessMode = new QComboBox;
    o.loudnessMode->setObjectName(QStringLiteral("loudnessMode"));
    // Each entry carries its LoudnessMode as item data, so the choice can be read or set by value
    // and does not depend on the order or the wording of the entries.
    o.loudnessMode->addItem(QStringLiteral("Off"), int(LoudnessMode::Off));
    o.loudnessMode->addItem(QStringLiteral("Track"), int(LoudnessMode::Track));
    o.loudnessMode->addItem(QStringLiteral("Album"), int(LoudnessMode::Album));
    o.loudnessMode->setToolTip(
        QStringLiteral("Level songs by their ReplayGain or Sound Check tags: each by its own "
                       "gain, or by its album's gain so the album keeps its dynamics."));
    o.loudnessPreamp = decibelBox("loudnessPreamp");
    o.loudnessPreamp->setToolTip(QStringLiteral("Added to the gain of every levelled song."));
    o.loudnessFallback = decibelBox("loudnessFallback");
    o.loudnessFallback->setToolTip(
        QStringLiteral("The gain for songs that carry no loudness tags; 0 dB leaves them as "
                       "they are."));
    // The rows copy the field pointers, so this array has to come after the three fields are
    // created; any earlier it would hold nulls. The loop below counts to 3 and must be changed
    // along with the number of rows.
    const struct {
        const char* label;
        QWidget* field;
    } rows[] = {{"ReplayGain:", o.loudnessMode},
                {"Pre-amp:", o.loudnessPreamp},
                {"Songs without gain tags:", o.loudnessFallback}};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(rows[row].label)), row, 0);
        grid->addWidget(rows[row].field, row, 1);
    }
    // Column 2 is empty and takes the spare width, which keeps the labels and fields together on
    // the left.
    grid->setColumnStretch(2, 1);
    into->addWidget(sound);
}

// Looks the text up in the "Preferences" translation context, since free functions have no tr() of
// their own. Without a matching translation the text comes back unchanged.
QString prefsText(const char* text) {
    return QCoreApplication::translate("Preferences", text);
}

// The label doubles as the accessible name, while the object name stays the same in any language
// and so suits lookups and style sheets.
QCheckBox* namedCheckBox(const char* objectName, const char* text) {
    auto* box = new QCheckBox(prefsText(text));
    box->setObjectName(QString::fromLatin1(objectName));
    box->setAccessibleName(prefsText(text));
    return box;
}

// Builds the Crossfade group. The length is held to whole seconds from 1 to 12, so a length of
// zero cannot be entered; turning crossfade off is the check box's job.
void buildCrossfadeGroup(Outlets& o, QBoxLayout* into) {
    auto* crossfade = new QGroupBox(prefsText("Crossfade"));
    auto* grid = new QGridLayout(crossfade);
    o.crossfadeOn = namedCheckBox("crossfadeOn", "Crossfade songs");
    o.crossfadeOn->setToolTip(prefsText("Each song fades into the next over its last seconds; "
                                        "every song is still heard to its end."));
    o.crossfadeSeconds = new QSpinBox;
    o.crossfadeSeconds->setObjectName(QStringLiteral("crossfadeSeconds"));
    o.crossfadeSeconds->setAccessibleName(prefsText("Crossfade length in seconds"));
    o.crossfadeSeconds->setRange(1, 12);
    o.crossfadeSeconds->setSuffix(prefsText(" s"));
    o.crossfadeKeepsAlbums =
        namedCheckBox("crossfadeKeepsAlbums", "Not between songs of the same album");
    o.crossfadeKeepsAlbums->setToolTip(
        prefsText("Songs that follow each other on one album join without a gap or a fade, "
                  "as the album was made."));
    o.fadeOnSkip = namedCheckBox("fadeOnSkip", "Fade on manual skip");
    o.fadeOnSkip->setToolTip(prefsText("A short fade instead of a cut when you go to another "
                                       "song while one plays."));
    grid->addWidget(o.crossfadeOn, 0, 0);
    grid->addWidget(o.crossfadeSeconds, 0, 1);
    // The two long labels span all three columns; kept in column 0 they would widen it and push
    // the seconds box away from its check box.
    grid->addWidget(o.crossfadeKeepsAlbums, 1, 0, 1, 3);
    grid->addWidget(o.fadeOnSkip, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // The new check state goes straight to setEnabled() of the length and the album rule. The skip
    // fade is left out on purpose of this list, so it stays usable with crossfade off. The casts
    // give the braced list one element type, which the loop cannot deduce from two different
    // widget classes.
    for (QWidget* part :
         {static_cast<QWidget*>(o.crossfadeSeconds), static_cast<QWidget*>(o.crossfadeKeepsAlbums)})
        QObject::connect(o.crossfadeOn, &QCheckBox::toggled, part, &QWidget::setEnabled);
    into->addWidget(crossfade);
}

QWidget* buildSoundPage(Outlets& o) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("soundPage"));
    auto* layout = new QVBoxLayout(page);
    buildSoundGroup(o, layout);
    buildCrossfadeGroup(o, layout);
    // The stretch takes the leftover height, so the groups stay at the top of the page at their
    // natural size.
    layout->addStretch(1);
    return page;
}

} // namespace

// Creates the window without showing it and sets o.prefsWindow last, when the other preference
// outlets are already filled. Call it once per Outlets, as a second call would overwrite the
// pointers with those of a new window.
void buildPrefsWindow(Outlets& o) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("prefsWindow"));
    window->setWindowTitle(QStringLiteral("Preferences"));
    // Closing only hides the window. The outlets point at widgets inside it, so they stay valid
    // and the same window can be shown again.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* windowLayout = new QVBoxLayout(window);
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("prefsPages"));
    pages->setAccessibleName(QCoreApplication::translate("Preferences", "Preference pages"));
    auto* general = new QWidget;
    auto* layout = new QVBoxLayout(general);
    pages->addTab(general, QCoreApplication::translate("Preferences", "General"));
    pages->addTab(buildSoundPage(o), QCoreApplication::translate("Preferences", "Sound"));
    o.scrobblingPage = new ScrobblingPage;
    pages->addTab(o.scrobblingPage, QCoreApplication::translate("Preferences", "Scrobbling"));
    o.libraryPage = new LibraryPage;
    pages->addTab(o.libraryPage, QCoreApplication::translate("Preferences", "Library"));
    // The tabs get all the extra height; the OK row added below them keeps its own.
    windowLayout->addWidget(pages, 1);

    auto* libraryBox = new QGroupBox(QStringLiteral("Library"));
    auto* grid = new QGridLayout(libraryBox);
    grid->addWidget(new QLabel(QStringLiteral("Library file:")), 0, 0);
    // The starting path is plain text to the field: nothing here expands the ~.
    o.libPath = new QLineEdit(QStringLiteral("~/Music/iTunes/iTunes Music Library.xml"));
    o.libPath->setObjectName(QStringLiteral("libPath"));
    o.libPath->setMinimumWidth(340);
    grid->addWidget(o.libPath, 0, 1, 1, 2);
    o.changeLibraryButton = new QPushButton(QStringLiteral("Choose…"));
    o.resetLibraryButton = new QPushButton(QStringLiteral("Default"));
    auto* pathButtons = new QHBoxLayout;
    pathButtons->addStretch(1);
    pathButtons->addWidget(o.resetLibraryButton);
    pathButtons->addWidget(o.changeLibraryButton);
    grid->addLayout(pathButtons, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Music folder on this computer:")), 2, 0);
    o.musicFolder = new QLineEdit;
    o.musicFolder->setObjectName(QStringLiteral("musicFolder"));
    // Visible only while the field is empty, so it tells the user what leaving it blank means.
    o.musicFolder->setPlaceholderText(QStringLiteral("As the library names it"));
    o.musicFolder->setToolTip(
        QStringLiteral("For a library made on a Mac or on Windows: the folder here that holds "
                       "what was the library's music folder there."));
    grid->addWidget(o.musicFolder, 2, 1);
    o.chooseMusicFolderButton = new QPushButton(QStringLiteral("Choose…"));
    o.chooseMusicFolderButton->setObjectName(QStringLiteral("chooseMusicFolderButton"));
    grid->addWidget(o.chooseMusicFolderButton, 2, 2);
    o.libraryFolderNote = new QLabel;
    o.libraryFolderNote->setObjectName(QStringLiteral("libraryMusicFolder"));
    // Lets the user select the folder path and copy it, for instance into the field above.
    o.libraryFolderNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    o.libraryFolderNote->setWordWrap(true);
    o.libraryFolderNote->setAccessibleName(
        QCoreApplication::translate("Preferences", "The library's own music folder"));
    grid->addWidget(o.libraryFolderNote, 3, 1, 1, 2);
    layout->addWidget(libraryBox);

    auto* watchedBox = new QGroupBox(QStringLiteral("Watched music folders"));
    watchedBox->setToolTip(QStringLiteral("Songs added to these folders join the library; songs "
                                          "taken out of them are marked missing."));
    auto* watched = new QHBoxLayout(watchedBox);
    o.watchedFoldersList = new QListWidget;
    o.watchedFoldersList->setObjectName(QStringLiteral("watchedFoldersList"));
    // Capped so that the plug-in table further down gets the height when the window grows.
    o.watchedFoldersList->setMaximumHeight(90);
    watched->addWidget(o.watchedFoldersList, 1);
    auto* watchedButtons = new QVBoxLayout;
    o.addWatchedFolderButton = new QPushButton(QStringLiteral("Add…"));
    o.addWatchedFolderButton->setObjectName(QStringLiteral("addWatchedFolderButton"));
    o.removeWatchedFolderButton = new QPushButton(QStringLiteral("Remove"));
    o.removeWatchedFolderButton->setObjectName(QStringLiteral("removeWatchedFolderButton"));
    watchedButtons->addWidget(o.addWatchedFolderButton);
    watchedButtons->addWidget(o.removeWatchedFolderButton);
    watchedButtons->addStretch(1);
    watched->addLayout(watchedButtons);
    layout->addWidget(watchedBox);

    o.miniPlayerLevel = new QCheckBox(QStringLiteral("Keep the mini player above other windows"));
    o.miniPlayerLevel->setObjectName(QStringLiteral("miniPlayerLevel"));
    // The tags set in this window differ: 0 for OK, 1 here and 2 for the notifications box. A new
    // tagged control needs a number of its own to be told apart.
    setTag(o.miniPlayerLevel, 1);
    layout->addWidget(o.miniPlayerLevel);
    o.songNotifications = new QCheckBox(QStringLiteral("Show a notification when a song starts"));
    o.songNotifications->setObjectName(QStringLiteral("songNotifications"));
    setTag(o.songNotifications, 2);
    layout->addWidget(o.songNotifications);

    auto* plugins = new QGroupBox(QStringLiteral("Plug-ins"));
    // The layout and the outlet must both be set before buildPluginTable(), which reaches the
    // layout through o.pluginsPane.
    plugins->setLayout(new QVBoxLayout);
    o.pluginsPane = plugins;
    buildPluginTable(o);
    layout->addWidget(plugins, 1);

    auto* confirm = new QHBoxLayout;
    confirm->addStretch(1);
    o.prefsOkButton = new QPushButton(QStringLiteral("OK"));
    o.prefsOkButton->setObjectName(QStringLiteral("prefsOkButton"));
    o.prefsOkButton->setDefault(true);
    setTag(o.prefsOkButton, 0);
    confirm->addWidget(o.prefsOkButton);
    windowLayout->addLayout(confirm);
    // Done after all the content is in, or the size hint would be too small. expandedTo() takes
    // the larger value in each direction: a hint of 480 by 600 gives 520 by 600.
    window->resize(window->sizeHint().expandedTo(QSize(520, 360)));
    o.prefsWindow = window;
}

} // namespace quavera
