// The Equalizer window and the loudness preferences: what the controls set
// reaches the audio engine at once and is kept for the next run.
#include "app/controller/Controller.h"
#include "app/playback/SoundPreferences.h"
#include "platform/core/Defaults.h"
#include "platform/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

namespace quavera {

namespace {

const EqualizerPreset* presetNamed(const std::string& name,
                                   const std::vector<EqualizerPreset>& userPresets) {
    for (const EqualizerPreset& preset : userPresets) {
        if (preset.name == name)
            return &preset;
    }
    return findEqualizerPreset(name);
}

} // namespace

void Controller::applySoundPreferences() {
    QSettings& settings = defaults_.settings();
    const LoudnessSettings loudness = loadLoudnessSettings(settings);
    player_.setLoudnessSettings(loudness);
    showLoudnessSettings(loudness);
    const EqualizerSettings equalizer = loadEqualizerSettings(settings);
    for (const EqualizerPreset& preset : loadUserEqualizerPresets(settings))
        eCombo->addItem(QString::fromStdString(preset.name));
    const QList<QSlider*> bands = equalizerBands();
    for (int i = 0; i < bands.size(); ++i) {
        const QSignalBlocker quiet(bands[i]);
        bands[i]->setValue(int(std::lround(equalizer.bandsDb[size_t(i)])));
    }
    {
        const QSignalBlocker quietPreamp(ePreamp);
        ePreamp->setValue(int(std::lround(equalizer.preampDb)));
        const QSignalBlocker quietOn(eOn);
        eOn->setChecked(equalizer.enabled);
    }
    movies_.setEqualizer(equalizer);
}

void Controller::eqChange(QObject* sender) {
    qInfo("%d", tagOf(sender));
    QSettings& settings = defaults_.settings();
    const QList<QSlider*> bands = equalizerBands();
    if (sender == eCombo) {
        const EqualizerPreset* preset =
            presetNamed(eCombo->currentText().toStdString(), loadUserEqualizerPresets(settings));
        if (preset) {
            for (int i = 0; i < bands.size(); ++i) {
                const QSignalBlocker quiet(bands[i]);
                bands[i]->setValue(int(std::lround(preset->bandsDb[size_t(i)])));
            }
        }
    }
    EqualizerSettings equalizer;
    equalizer.enabled = eOn->isChecked();
    equalizer.preampDb = ePreamp->value();
    for (int i = 0; i < bands.size(); ++i)
        equalizer.bandsDb[size_t(i)] = bands[i]->value();
    movies_.setEqualizer(equalizer);
    saveEqualizerSettings(settings, equalizer);
    settings.sync();
}

void Controller::saveEqualizerPreset() {
    bool accepted = false;
    const QString name = QInputDialog::getText(equalizer, QStringLiteral("Save Preset"),
                                               QStringLiteral("Name of the preset:"),
                                               QLineEdit::Normal, QString(), &accepted)
                             .trimmed();
    // The built-in presets keep their own curves.
    if (!accepted || name.isEmpty() || findEqualizerPreset(name.toStdString()))
        return;
    EqualizerPreset preset{name.toStdString(), {}};
    const QList<QSlider*> bands = equalizerBands();
    for (int i = 0; i < bands.size(); ++i)
        preset.bandsDb[size_t(i)] = bands[i]->value();
    QSettings& settings = defaults_.settings();
    saveUserEqualizerPreset(settings, preset);
    settings.sync();
    if (eCombo->findText(name) < 0)
        eCombo->addItem(name);
    eCombo->setCurrentText(name);
}

} // namespace quavera
