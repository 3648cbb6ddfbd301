// The controller's preference actions.
#include "app/controller/Controller.h"
#include "app/playback/SoundPreferences.h"
#include "app/ui/LibraryPage.h"
#include "platform/core/Defaults.h"
#include "platform/core/Dialogs.h"
#include "platform/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace quavera {

namespace {
// Kept with its tilde; writePrefs() expands it only to compare it with the loaded file.
const QString kDefaultLibraryPath = QStringLiteral("~/Music/iTunes/iTunes Music Library.xml");
}

void Controller::finishLaunch(const Notification&) {
    loadLibrary();
}

void Controller::willClose(const Notification&) {}

void Controller::browse(QObject*) {}

// Serves several controls, told apart by tag. Tags 1 and 2 each store a single setting and leave
// the window open; any other sender stores the whole window's settings and closes it.
void Controller::writePrefs(QObject* sender) {
    if (tagOf(sender) == 1) {
        smallLevel_ = static_cast<std::uint8_t>(stateOf(sender));
        defaults_.setObjectForKey(smallLevel_ != 0,
                                  QString::fromLatin1(QuaveraMiniControllerLevelKey));
        return;
    }
    // Here only state 1 counts as on, while for tag 1 above any state but 0 does.
    if (tagOf(sender) == 2) {
        defaults_.setObjectForKey(stateOf(sender) == 1,
                                  QString::fromLatin1(QuaveraSongNotificationsKey));
        return;
    }
    defaults_.setObjectForKey(libPath->text(), QString::fromLatin1(QuaveraLibraryPathKey));
    // The answer is held until the end, so that a reload starts only after all the settings are
    // stored.
    const bool folderChanged = storeMusicFolder();
    storeLoudnessSettings();
    storeCrossfadeSettings();
    songinfo::saveTagWritingPrefs(defaults_.settings(), libraryPage->chosen());
    defaults_.keep();
    if (scrobblingPrefs_)
        scrobblingPrefs_->keep();
    prefsWindow->close();
    // Another file or folder takes effect now, not at the next start.
    if (folderChanged || expandTilde(libPath->text().toStdString()) != libraryLoading_.loadedFile())
        loadLibrary();
}

// Fills the field and loads at once; the path is stored under its settings key in writePrefs().
// With nothing chosen, field and library stay as they are.
void Controller::changeLabraryPath(QObject*) {
    OpenPanelRequest request;
    request.allowsMultipleSelection = false;
    request.allowedTypes = {QStringLiteral("xml")};
    const auto chosen = Dialogs::shared().runOpenPanel(request);
    if (!chosen || chosen->isEmpty())
        return;
    libPath->setText(chosen->first());
    loadLibrary();
}

void Controller::changeMusicFolder(QObject*) {
    OpenPanelRequest request;
    request.canChooseDirectories = true;
    const auto chosen = Dialogs::shared().runOpenPanel(request);
    if (!chosen || chosen->isEmpty())
        return;
    musicFolder->setText(chosen->first());
    loadLibrary();
}

// Kept for the library shown; an empty field removes it. True when the library was read with
// another folder.
bool Controller::storeMusicFolder() {
    const QString folder = musicFolder->text();
    musicFolders_.setFolderFor(shownLibraryKey(), folder);
    // The comparison is with the folder in use, not the one stored before, so the answer stays
    // true until the library is loaded with the new folder.
    return folder.toStdString() != library_.musicFolder();
}

bool Controller::songNotificationsEnabled() const {
    const QVariant stored =
        defaults_.objectForKey(QString::fromLatin1(QuaveraSongNotificationsKey));
    // Notifications are on until a value is stored; toBool() alone would read a missing value as
    // off.
    return !stored.isValid() || stored.toBool();
}

void Controller::showLoudnessSettings(const LoudnessSettings& loudness) {
    // The mode is found by each entry's data, so the order of the entries is free. An unknown mode
    // gives -1, which leaves nothing selected.
    loudnessMode->setCurrentIndex(loudnessMode->findData(int(loudness.mode)));
    loudnessPreamp->setValue(loudness.preampDb);
    loudnessFallback->setValue(loudness.fallbackGainDb);
}

void Controller::storeLoudnessSettings() {
    LoudnessSettings loudness;
    // With nothing selected the data is an invalid QVariant, which toInt() turns into mode 0.
    loudness.mode = LoudnessMode(loudnessMode->currentData().toInt());
    loudness.preampDb = loudnessPreamp->value();
    loudness.fallbackGainDb = loudnessFallback->value();
    QSettings& settings = defaults_.settings();
    saveLoudnessSettings(settings, loudness);
    defaults_.keep();
    // The player is handed the very values just saved.
    player_.setLoudnessSettings(loudness);
}

void Controller::showCrossfadeSettings(const CrossfadeSettings& crossfade) {
    // Zero seconds stands for off; there is no separate flag. A value of 0 clears the box and
    // disables the length and the album option, while fadeOnSkip is set regardless.
    crossfadeOn->setChecked(crossfade.seconds > 0);
    crossfadeSeconds->setEnabled(crossfade.seconds > 0);
    crossfadeKeepsAlbums->setEnabled(crossfade.seconds > 0);
    // Off shows a length worth trying when it is switched on.
    crossfadeSeconds->setValue(crossfade.seconds > 0 ? crossfade.seconds : 5);
    crossfadeKeepsAlbums->setChecked(crossfade.keepAlbumsWhole);
    fadeOnSkip->setChecked(crossfade.fadeOnSkip);
}

void Controller::storeCrossfadeSettings() {
    CrossfadeSettings crossfade;
    // The length counts only while the box is ticked: 8 with the box clear is stored as 0, and
    // showCrossfadeSettings() will then offer 5, not 8.
    crossfade.seconds = crossfadeOn->isChecked() ? crossfadeSeconds->value() : 0;
    crossfade.keepAlbumsWhole = crossfadeKeepsAlbums->isChecked();
    crossfade.fadeOnSkip = fadeOnSkip->isChecked();
    QSettings& settings = defaults_.settings();
    saveCrossfadeSettings(settings, crossfade);
    defaults_.keep();
    player_.setCrossfadeSettings(crossfade);
}

void Controller::resetLibraryPath(QObject*) {
    // Replaces whatever path the field held, without asking first.
    libPath->setText(kDefaultLibraryPath);
    loadLibrary();
}

} // namespace quavera
