/*
 * Fills the main window's menu bar and, in buildInterface, runs the builders of the interface one
 * after another. buildMenus makes its items with the helper item() and stores the pointers in
 * Outlets, the struct that the builders share. No item is connected to a handler here, so what a
 * command does is up to the code that uses those pointers. The main window has to exist before the
 * menus are built.
 */
#include "app/ui/InterfaceParts.h"
#include "app/ui/MyWindow.h"
#include "app/ui/Outlets.h"
#include "platform/widgets/Tag.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>

namespace quavera {

namespace {

// The menu creates and owns the action, so the returned pointer is for use and not for deletion.
// An empty key sequence, the default, leaves the action without a shortcut.
QAction* item(QMenu* menu, const QString& title, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(title);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

} // namespace

// Needs o.mainWindow to be set and is meant for one call: a second would append another set of
// menus and point the outlets at the new items.
void buildMenus(Outlets& o) {
    QMenuBar* bar = o.mainWindow->menuBar();
    MenuActions& m = o.menu;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    m.newPlaylist =
        item(file, QStringLiteral("New Playlist"), QKeySequence(QStringLiteral("Ctrl+N")));
    // translate() looks the title up at this moment, so a translator has to be installed before
    // this runs; nothing here looks it up again.
    m.newSmartPlaylist = item(file, QCoreApplication::translate("Menus", "New Smart Playlist…"),
                              QKeySequence(QStringLiteral("Ctrl+Alt+N")));
    m.addFolderToLibrary = item(file, QStringLiteral("Add Folder to Library…"),
                                QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    m.addFilesToLibrary =
        item(file, QStringLiteral("Add Files…"), QKeySequence(QStringLiteral("Ctrl+O")));
    m.chooseLibrary = item(file, QStringLiteral("Open iTunes Library…"));
    m.exportLibrary = item(file, QStringLiteral("Export Library…"));
    m.findMissingSongs = item(file, QStringLiteral("Find Missing Songs…"));
    file->addSeparator();
    m.installSkin = item(file, QStringLiteral("Install Skin…"));
    m.ejectDisc = item(file, QStringLiteral("Eject Disc"), QKeySequence(QStringLiteral("Ctrl+E")));
    file->addSeparator();
    m.showPrefs =
        item(file, QStringLiteral("Preferences…"), QKeySequence(QStringLiteral("Ctrl+,")));
    // On macOS the role moves the item from File to the application menu; elsewhere it stays where
    // it was added.
    m.showPrefs->setMenuRole(QAction::PreferencesRole);
    // A platform without a standard Quit key yields an empty sequence, and item() then sets no
    // shortcut.
    m.quit = item(file, QStringLiteral("Quit"), QKeySequence::Quit);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    m.undo = item(edit, QCoreApplication::translate("Menus", "Undo"), QKeySequence::Undo);
    m.undo->setEnabled(false);
    edit->addSeparator();
    // Carries no shortcut: MyTableView::keyPressEvent answers Delete and Backspace itself while a
    // table has the focus.
    m.deleteSelection = item(edit, QStringLiteral("Delete"));
    m.getInfo = item(edit, QCoreApplication::translate("Menus", "Get Info"),
                     QKeySequence(QStringLiteral("Ctrl+I")));
    m.ratingMenu = edit->addMenu(QStringLiteral("Rating"));
    m.rate[0] = item(m.ratingMenu, QStringLiteral("None"), QKeySequence(QStringLiteral("Ctrl+0")));
    // The index is the number of stars: rate[3] reads as three stars and answers Ctrl+3. Index 0
    // is the None item above, so rate needs six places.
    for (int stars = 1; stars <= 5; ++stars)
        m.rate[stars] = item(m.ratingMenu, QString(stars, QChar(0x2605)),
                             QKeySequence(QStringLiteral("Ctrl+%1").arg(stars)));

    QMenu* controls = bar->addMenu(QStringLiteral("&Controls"));
    m.playPause = item(controls, QStringLiteral("Play/Pause"));
    m.nextSong =
        item(controls, QStringLiteral("Next Song"), QKeySequence(QStringLiteral("Ctrl+Right")));
    m.prevSong =
        item(controls, QStringLiteral("Previous Song"), QKeySequence(QStringLiteral("Ctrl+Left")));
    m.stop = item(controls, QCoreApplication::translate("Menus", "Stop"),
                  QKeySequence(QStringLiteral("Ctrl+.")));
    controls->addSeparator();
    m.playNext = item(controls, QCoreApplication::translate("Menus", "Play Next"),
                      QKeySequence(QStringLiteral("Ctrl+Shift+Return")));
    m.playLater = item(controls, QCoreApplication::translate("Menus", "Play Later"));
    controls->addSeparator();
    m.shuffle = item(controls, QCoreApplication::translate("Menus", "Shuffle"));
    m.shuffle->setCheckable(true);
    m.repeat = item(controls, QCoreApplication::translate("Menus", "Repeat"));
    m.repeat->setCheckable(true);
    controls->addSeparator();
    m.muteVolume = item(controls, QStringLiteral("Mute"));
    // The tag, 0 or 1, tells the two volume items apart. The column items in the View menu use the
    // same numbers, so a tag means something only within its pair.
    setTag(m.muteVolume, 0);
    m.fullVolume = item(controls, QStringLiteral("Full Volume"));
    setTag(m.fullVolume, 1);
    controls->addSeparator();
    o.currentSongMI = item(controls, QString());
    o.currentSongMI->setEnabled(false);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    o.filenameMI = item(view, QStringLiteral("File Name Column"));
    o.filenameMI->setCheckable(true);
    o.filenameMI->setChecked(true);
    setTag(o.filenameMI, 0);
    o.ratingMI = item(view, QStringLiteral("Rating Column"));
    o.ratingMI->setCheckable(true);
    o.ratingMI->setChecked(true);
    setTag(o.ratingMI, 1);
    view->addSeparator();
    m.changeFont = item(view, QStringLiteral("Font…"), QKeySequence(QStringLiteral("Ctrl+T")));
    m.setTexture = item(view, QStringLiteral("Textured Background"));
    m.miniPlayer =
        item(view, QStringLiteral("Mini Player"), QKeySequence(QStringLiteral("Ctrl+M")));
    m.showEqualizer = item(view, QStringLiteral("Equalizer"));
    m.upNext = item(view, QCoreApplication::translate("Menus", "Up Next"),
                    QKeySequence(QStringLiteral("Ctrl+Alt+U")));
    m.upNext->setCheckable(true);
    m.albums = item(view, QCoreApplication::translate("Menus", "Albums"),
                    QKeySequence(QStringLiteral("Ctrl+Alt+A")));
    m.albums->setCheckable(true);
    m.lyrics = item(view, QCoreApplication::translate("Menus", "Lyrics"),
                    QKeySequence(QStringLiteral("Ctrl+L")));
    m.lyrics->setCheckable(true);
    view->addSeparator();
    QMenu* browser = view->addMenu(QCoreApplication::translate("Menus", "Column Browser"));
    m.columnBrowser = item(browser, QCoreApplication::translate("Menus", "Show Column Browser"),
                           QKeySequence(QStringLiteral("Ctrl+B")));
    m.columnBrowser->setCheckable(true);
    browser->addSeparator();
    // QT_TRANSLATE_NOOP only marks the words for the translation tools; the loop translates them.
    // The order here fixes which field an index of browserFields stands for, 0 being Genre and 4
    // Album, and the loop's bound of 5 must match the list.
    const char* const fields[] = {
        QT_TRANSLATE_NOOP("Menus", "Genre"), QT_TRANSLATE_NOOP("Menus", "Grouping"),
        QT_TRANSLATE_NOOP("Menus", "Composer"), QT_TRANSLATE_NOOP("Menus", "Artist"),
        QT_TRANSLATE_NOOP("Menus", "Album")};
    for (int f = 0; f < 5; ++f) {
        m.browserFields[f] = item(browser, QCoreApplication::translate("Menus", fields[f]));
        m.browserFields[f]->setCheckable(true);
    }

    m.visualizersMenu = bar->addMenu(QStringLiteral("Vi&sualizers"));
}

void buildInterface(Outlets& outlets) {
    // Comes first, because buildMenus asks outlets.mainWindow for its menu bar.
    buildMainWindow(outlets);
    buildMiniPlayer(outlets);
    buildPrefsWindow(outlets);
    buildEqualizer(outlets);
    buildVisualizerWindow(outlets);
    buildMenus(outlets);
}

} // namespace quavera
