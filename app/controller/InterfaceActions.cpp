// Connections the interface description makes from controls and menu items to
// the controller's actions.
#include "app/controller/Controller.h"
#include "app/ui/MyWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace quavera {

void Controller::wireInterfaceActions() {
    connect(miniPlayerLevel, &QCheckBox::clicked, this, [this] { writePrefs(miniPlayerLevel); });
    connect(songNotifications, &QCheckBox::clicked, this,
            [this] { writePrefs(songNotifications); });
    connect(prefsOkButton, &QPushButton::clicked, this, [this] { writePrefs(prefsOkButton); });
    // Return in a text field of the window presses OK, as in a dialog.
    for (QLineEdit* field : {libPath, musicFolder})
        connect(field, &QLineEdit::returnPressed, prefsOkButton, &QPushButton::click);
    connect(changeLibraryButton, &QPushButton::clicked, this,
            [this] { changeLabraryPath(changeLibraryButton); });
    connect(resetLibraryButton, &QPushButton::clicked, this,
            [this] { resetLibraryPath(resetLibraryButton); });
    connect(chooseMusicFolderButton, &QPushButton::clicked, this,
            [this] { changeMusicFolder(chooseMusicFolderButton); });

    connect(playButtonM, &QToolButton::clicked, this, [this] { play_pause(playButtonM); });
    connect(nextButtonM, &QToolButton::clicked, this, [this] { nextSong(nextButtonM); });
    connect(prevButtonM, &QToolButton::clicked, this, [this] { prevSong(prevButtonM); });
    // Clicks only: the player's own changes, shown on the buttons, must not come back to it.
    connect(bShuffle, &QPushButton::clicked, this, [this](bool on) { player_.setShuffle(on); });
    connect(bRepeat, &QPushButton::clicked, this, [this](bool on) { player_.setRepeat(on); });
    // The Controls menu's marks follow the buttons, whoever changed them.
    connect(bShuffle, &QPushButton::toggled, menu.shuffle, &QAction::setChecked);
    connect(bRepeat, &QPushButton::toggled, menu.repeat, &QAction::setChecked);
    connect(menu.shuffle, &QAction::triggered, this, [this](bool on) { player_.setShuffle(on); });
    connect(menu.repeat, &QAction::triggered, this, [this](bool on) { player_.setRepeat(on); });
    connect(menu.stop, &QAction::triggered, this, [this] { player_.stopAndStayStopped(); });

    connect(menu.quit, &QAction::triggered, qApp, &QApplication::quit);
    connect(menu.exportLibrary, &QAction::triggered, this,
            [this] { exportLibrary(menu.exportLibrary); });
    connect(menu.playPause, &QAction::triggered, this, [this] { play_pause(menu.playPause); });
    connect(menu.nextSong, &QAction::triggered, this, [this] { nextSong(menu.nextSong); });
    connect(menu.prevSong, &QAction::triggered, this, [this] { prevSong(menu.prevSong); });
    connect(menu.muteVolume, &QAction::triggered, this, [this] { suVolume(menu.muteVolume); });
    connect(menu.fullVolume, &QAction::triggered, this, [this] { suVolume(menu.fullVolume); });
    connect(menu.showPrefs, &QAction::triggered, this, [this] { showPrefs(menu.showPrefs); });
}

} // namespace quavera
