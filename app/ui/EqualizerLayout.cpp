/*
 * Builds the equalizer window and leaves its controls in o; no signal is connected and no slider
 * value is set here. The tags tell the controls apart: 0 to 9 for the bands, 10 for the presets,
 * 11 for the pre-amp and 12 for the switch. A slider's value counts steps, not decibels, so it has
 * to be multiplied by kEqualizerStepDb.
 */
#include "app/ui/InterfaceParts.h"
#include "app/ui/MyWindow.h"
#include "app/ui/Outlets.h"
#include "platform/audio/EqualizerSettings.h"
#include "platform/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace quavera {

// o.mainWindow has to be set before the call: it becomes the parent, and so the owner, of the
// window.
void buildEqualizer(Outlets& o) {
    // A tool window of the main window: a click on the main window must not bury it.
    auto* window = new QWidget(o.mainWindow, Qt::Tool);
    window->setObjectName(QStringLiteral("equalizer"));
    window->setWindowTitle(QStringLiteral("Equalizer"));
    // Closing only hides the window, so the pointers stored in o stay valid.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    auto* top = new QHBoxLayout;
    o.eOn = new QCheckBox(QStringLiteral("On"));
    setTag(o.eOn, 12);
    top->addWidget(o.eOn);
    o.eCombo = new QComboBox;
    // Items stand in the order of equalizerPresets(), so an item's index is also its preset's
    // position.
    for (const EqualizerPreset& preset : equalizerPresets())
        o.eCombo->addItem(QString::fromStdString(preset.name));
    setTag(o.eCombo, 10);
    top->addWidget(o.eCombo, 1);
    o.eSave = new QPushButton(QStringLiteral("Save Preset..."));
    top->addWidget(o.eSave);
    // The widgets in top have no parent until this line, which gives them the window; grid's
    // widgets get theirs the same way further down.
    layout->addLayout(top);

    // The pre-amp first, set apart, then a scale in dB shared by all sliders, then the bands
    // from the lowest; each slider moves in the presets' half-decibel steps.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    // With half-decibel steps, a limit of 12 dB would give sliders from -24 to 24. The conversion
    // to int drops any fraction of a step.
    const int steps = int(kEqualizerMaxDb / kEqualizerStepDb);
    const auto slider = [steps] {
        auto* s = new QSlider(Qt::Vertical);
        s->setRange(-steps, steps);
        // A page is 3 dB and a tick 6 dB, which is 6 and 12 positions at half a decibel each.
        s->setPageStep(int(3 / kEqualizerStepDb));
        s->setTickPosition(QSlider::TicksBothSides);
        s->setTickInterval(int(6 / kEqualizerStepDb));
        s->setMinimumHeight(140);
        return s;
    };
    o.ePreamp = slider();
    setTag(o.ePreamp, 11);
    grid->addWidget(o.ePreamp, 0, 0, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Pre-amp")), 1, 0, Qt::AlignHCenter);
    grid->setColumnMinimumWidth(1, 12);
    auto* scale = new QVBoxLayout;
    const QString maxDb = QString::number(int(kEqualizerMaxDb));
    scale->addWidget(new QLabel(QStringLiteral("+") + maxDb + QStringLiteral(" dB")), 0,
                     Qt::AlignRight | Qt::AlignTop);
    // The two equal stretches hold "0 dB" midway, level with the middle of the sliders. The scale
    // sits in row 0 alone, so the captions in row 1 do not stretch it.
    scale->addStretch(1);
    scale->addWidget(new QLabel(QStringLiteral("0 dB")), 0, Qt::AlignRight | Qt::AlignVCenter);
    scale->addStretch(1);
    scale->addWidget(new QLabel(QStringLiteral("\u2212") + maxDb + QStringLiteral(" dB")), 0,
                     Qt::AlignRight | Qt::AlignBottom);
    grid->addLayout(scale, 0, 2);
    // Labels, pointers and tags share one index: entry 3 is "250", o.e250 and tag 3. A change to
    // the bands has to keep both arrays in the same order and the loop's count of 10 in step.
    const char* labels[] = {"32", "64", "125", "250", "500", "1K", "2K", "4K", "8K", "16K"};
    QSlider** bands[] = {&o.e32, &o.e64, &o.e125, &o.e250, &o.e500,
                         &o.e1K, &o.e2K, &o.e4K,  &o.e8K,  &o.e16K};
    for (int i = 0; i < 10; ++i) {
        QSlider* band = slider();
        setTag(band, i);
        *bands[i] = band;
        // Columns 0 to 2 hold the pre-amp, the gap and the scale, so the bands take 3 to 12.
        grid->addWidget(band, 0, 3 + i, Qt::AlignHCenter);
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i])), 1, 3 + i, Qt::AlignHCenter);
    }
    layout->addLayout(grid);
    o.equalizer = window;
}

} // namespace quavera
