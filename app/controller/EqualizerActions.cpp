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

// The user's presets are searched before the built-in ones, so theirs wins if a name is in both. A
// name found in neither, as "Manual" is meant to be, gives null.
const EqualizerPreset* presetNamed(const std::string& name,
                                   const std::vector<EqualizerPreset>& userPresets) {
    for (const EqualizerPreset& preset : userPresets) {
        if (preset.name == name)
            return &preset;
    }
    return findEqualizerPreset(name);
}

// Slider positions count the sliders' steps.
double sliderDb(const QSlider* slider) {
    return slider->value() * kEqualizerStepDb;
}

void showDb(QSlider* slider, double db) {
    // Without the blocker, setting the slider from code would send the same signal as the user
    // moving it. The level is rounded to the nearest step, so one lying between two steps is shown
    // slightly off.
    const QSignalBlocker quiet(slider);
    slider->setValue(int(std::lround(db / kEqualizerStepDb)));
}

// The curve the band sliders show.
std::array<double, kEqualizerBands> shownCurve(const QList<QSlider*>& bands) {
    std::array<double, kEqualizerBands> curve{};
    // Bounded by both counts; a band without a slider stays at 0 dB.
    for (int i = 0; i < bands.size() && i < kEqualizerBands; ++i)
        curve[size_t(i)] = sliderDb(bands[i]);
    return curve;
}

const QString kManual = QStringLiteral("Manual");

} // namespace

// The preset menu names the preset whose curve the bands show, or "Manual" for a curve of
// the user's own.
void Controller::showEqualizerPreset() {
    const std::vector<EqualizerPreset> userPresets = loadUserEqualizerPresets(defaults_.settings());
    const std::array<double, kEqualizerBands> curve = shownCurve(equalizerBands());
    int shown = -1;
    for (int i = 0; i < eCombo->count() && shown < 0; ++i) {
        const EqualizerPreset* preset = presetNamed(eCombo->itemText(i).toStdString(), userPresets);
        // The comparison is exact: each level must equal a slider position times the step. The
        // first match in menu order wins, so of two presets with the same curve the earlier is
        // named.
        if (preset && preset->bandsDb == curve)
            shown = i;
    }
    if (shown < 0) {
        // "Manual" joins the menu the first time it is needed and is found again after that.
        shown = eCombo->findText(kManual);
        if (shown < 0) {
            eCombo->addItem(kManual);
            shown = eCombo->count() - 1;
        }
    }
    // Quiet, because eqChange takes a change of the menu as the user choosing a preset and would
    // switch the equalizer on.
    const QSignalBlocker quiet(eCombo);
    eCombo->setCurrentIndex(shown);
}

void Controller::applySoundPreferences() {
    QSettings& settings = defaults_.settings();
    const LoudnessSettings loudness = loadLoudnessSettings(settings);
    player_.setLoudnessSettings(loudness);
    showLoudnessSettings(loudness);
    const CrossfadeSettings crossfade = loadCrossfadeSettings(settings);
    player_.setCrossfadeSettings(crossfade);
    showCrossfadeSettings(crossfade);
    const EqualizerSettings equalizer = loadEqualizerSettings(settings);
    // Names are appended without checking for ones already listed, so a second call would show
    // them twice. They must be in the menu, and the sliders set, before showEqualizerPreset
    // compares the two.
    for (const EqualizerPreset& preset : loadUserEqualizerPresets(settings))
        eCombo->addItem(QString::fromStdString(preset.name));
    const QList<QSlider*> bands = equalizerBands();
    for (int i = 0; i < bands.size(); ++i)
        showDb(bands[i], equalizer.bandsDb[size_t(i)]);
    showDb(ePreamp, equalizer.preampDb);
    {
        const QSignalBlocker quietOn(eOn);
        eOn->setChecked(equalizer.enabled);
    }
    showEqualizerPreset();
    // The engine gets the stored levels, not the sliders' rounded ones.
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
            for (int i = 0; i < bands.size(); ++i)
                showDb(bands[i], preset->bandsDb[size_t(i)]);
            // Choosing a curve means wanting to hear it.
            const QSignalBlocker quietOn(eOn);
            eOn->setChecked(true);
        }
    }
    // The preamp and the on switch are not part of a preset's curve, so they leave the menu alone.
    // Choosing "Manual" moves no slider, so the menu goes back to a preset's name if the bands
    // still match one.
    if (bands.contains(qobject_cast<QSlider*>(sender)) || sender == eCombo)
        showEqualizerPreset();
    // Built afresh from all the controls, whichever one changed, so that the engine and the stored
    // settings get the same values.
    EqualizerSettings equalizer;
    equalizer.enabled = eOn->isChecked();
    equalizer.preampDb = sliderDb(ePreamp);
    equalizer.bandsDb = shownCurve(bands);
    movies_.setEqualizer(equalizer);
    saveEqualizerSettings(settings, equalizer);
    defaults_.keep();
}

void Controller::saveEqualizerPreset() {
    bool accepted = false;
    const QString name = QInputDialog::getText(equalizer, QStringLiteral("Save Preset"),
                                               QStringLiteral("Name of the preset:"),
                                               QLineEdit::Normal, QString(), &accepted)
                             .trimmed();
    // The built-in presets keep their own curves; "Manual" names no curve.
    if (!accepted || name.isEmpty() || name == kManual || findEqualizerPreset(name.toStdString()))
        return;
    // Only the band levels are kept; the preamp is not part of a preset.
    const EqualizerPreset preset{name.toStdString(), shownCurve(equalizerBands())};
    QSettings& settings = defaults_.settings();
    // Stored before the menu changes below, since eqChange looks up the chosen name among the
    // stored presets.
    saveUserEqualizerPreset(settings, preset);
    defaults_.keep();
    // Saving again under a name already in the menu adds no second entry.
    if (eCombo->findText(name) < 0)
        eCombo->addItem(name);
    eCombo->setCurrentText(name);
}

} // namespace quavera
