#include "app/ui/InterfaceParts.h"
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

void buildEqualizer(Outlets& o) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("equalizer"));
    window->setWindowTitle(QStringLiteral("Equalizer"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    auto* top = new QHBoxLayout;
    o.eOn = new QCheckBox(QStringLiteral("On"));
    setTag(o.eOn, 12);
    top->addWidget(o.eOn);
    o.eCombo = new QComboBox;
    for (const EqualizerPreset& preset : equalizerPresets())
        o.eCombo->addItem(QString::fromStdString(preset.name));
    setTag(o.eCombo, 10);
    top->addWidget(o.eCombo, 1);
    o.eSave = new QPushButton(QStringLiteral("Save Preset..."));
    top->addWidget(o.eSave);
    layout->addLayout(top);

    auto* grid = new QGridLayout;
    const int maxDb = int(kEqualizerMaxDb);
    o.ePreamp = new QSlider(Qt::Vertical);
    o.ePreamp->setRange(-maxDb, maxDb);
    o.ePreamp->setMinimumHeight(120);
    setTag(o.ePreamp, 11);
    grid->addWidget(o.ePreamp, 0, 10, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Pre-amp")), 1, 10, Qt::AlignHCenter);
    const char* labels[] = {"32", "64", "125", "250", "500", "1K", "2K", "4K", "8K", "16K"};
    QSlider** bands[] = {&o.e32, &o.e64, &o.e125, &o.e250, &o.e500,
                         &o.e1K, &o.e2K, &o.e4K,  &o.e8K,  &o.e16K};
    for (int i = 0; i < 10; ++i) {
        auto* band = new QSlider(Qt::Vertical);
        band->setRange(-maxDb, maxDb);
        band->setMinimumHeight(120);
        setTag(band, i);
        *bands[i] = band;
        grid->addWidget(band, 0, i, Qt::AlignHCenter);
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i])), 1, i, Qt::AlignHCenter);
    }
    layout->addLayout(grid);
    o.equalizer = window;
}

} // namespace quavera
