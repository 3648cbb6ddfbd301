// The main window, the mini player and the appearance commands of the menus.
#include "app/controller/Controller.h"
#include "app/playback/SoundPreferences.h"
#include "app/ui/FontManager.h"
#include "app/ui/LibraryPage.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/SongTableCommands.h"
#include "app/ui/WindowSwitch.h"
#include "platform/core/Defaults.h"
#include "platform/widgets/Tag.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QtGlobal>

namespace quavera {

void Controller::wireWindowActions() {
    // The windows' maximize buttons maximize, as everywhere on the desktop; the switch has
    // commands of its own. The menu item's shortcut works in either window.
    smallWindow->addAction(menu.miniPlayer);
    connect(mainWindowButtonM, &QToolButton::clicked, this,
            [this] { windowShouldZoom(smallWindow, {}); });
    connect(menu.miniPlayer, &QAction::triggered, this, [this] {
        const bool miniInFront =
            smallWindow->isVisible() && (smallWindow->isActiveWindow() || !mainWindow->isVisible());
        windowShouldZoom(miniInFront ? smallWindow : mainWindow, {});
    });

    connect(menu.setTexture, &QAction::triggered, this, [this] { setTexture(menu.setTexture); });
    FontManager::sharedFontManager().setAction([this](QObject* sender) { changeFont(sender); });
    connect(menu.changeFont, &QAction::triggered, this, [this] {
        FontManager& fonts = FontManager::sharedFontManager();
        fonts.setSelectedFont(mainList->cellFont());
        fonts.orderFrontFontPanel();
    });
    // A checkable item flips its own check mark before it reports; showColumn
    // decides the mark itself, so the flip is taken back first.
    for (QAction* item : {filenameMI, ratingMI}) {
        connect(item, &QAction::triggered, this, [this, item](bool checked) {
            item->setChecked(!checked);
            showColumn(item);
        });
    }
    connect(menu.showEqualizer, &QAction::triggered, this,
            [this] { showEqualizer(menu.showEqualizer); });
    applySoundPreferences();
    for (QSlider* band : equalizerBands())
        connect(band, &QSlider::valueChanged, this, [this, band] { eqChange(band); });
    connect(ePreamp, &QSlider::valueChanged, this, [this] { eqChange(ePreamp); });
    connect(eOn, &QCheckBox::toggled, this, [this] { eqChange(eOn); });
    connect(eCombo, &QComboBox::activated, this, [this] { eqChange(eCombo); });
    connect(eSave, &QPushButton::clicked, this, [this] { saveEqualizerPreset(); });
}

bool Controller::windowShouldZoom(QWidget* window, const QRect&) {
    return switchWindows(*this, window, smallLevel_ != 0);
}

void Controller::setTexture(QObject*) {
    // Inverted before it is passed on, so the first use shows the pattern and
    // the next one takes it away.
    hasTexture_ = hasTexture_ ? 0 : 1;
    mainWindow->setTextured(hasTexture_ != 0);
    mainWindow->update();
}

void Controller::showPrefs(QObject*) {
    // Fields left unconfirmed last time show what is stored again.
    showLoudnessSettings(loadLoudnessSettings(defaults_.settings()));
    libraryPage->showPrefs(songinfo::loadTagWritingPrefs(defaults_.settings()));
    showCrossfadeSettings(loadCrossfadeSettings(defaults_.settings()));
    centreOnScreen(prefsWindow);
    bringToFront(prefsWindow);
}

void Controller::changeFont(QObject* sender) {
    FontManager& fonts = FontManager::sharedFontManager();
    if (sender == &fonts)
        mainList->setFont(fonts.convertFont(fonts.selectedFont()));
}

void Controller::changeFont(const QFont& font) {
    mainList->setFont(font);
}

void Controller::showColumn(QObject* sender) {
    if (!sender)
        return;
    switch (tagOf(sender)) {
    case 0:
        toggleColumn(mainList, filenameMI, pathColumn_);
        break;
    case 1:
        toggleColumn(mainList, ratingMI, ratingColumn_);
        break;
    default:
        break;
    }
}

void Controller::showEqualizer(QObject*) {
    // Where the window manager would put it, it may hang off the screen's edge.
    if (!equalizer->isVisible()) {
        if (!equalizer->testAttribute(Qt::WA_Resized))
            equalizer->adjustSize(); // its size is known only once its layout has run
        centreOnScreen(equalizer);
    }
    bringToFront(equalizer);
}

} // namespace quavera
