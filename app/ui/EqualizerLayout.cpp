#include "app/ui/InterfaceParts.h"
#include "app/ui/Outlets.h"
#include "platform/widgets/Tag.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace quavera {

void buildEqualizer(Outlets& o) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("equalizer"));
    window->setWindowTitle(QStringLiteral("Equalizer"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    o.eCombo = new QComboBox;
    o.eCombo->addItems({QStringLiteral("Flat"), QStringLiteral("Rock"), QStringLiteral("Pop"),
                        QStringLiteral("Jazz"), QStringLiteral("Classical"),
                        QStringLiteral("Bass Booster")});
    setTag(o.eCombo, 10);
    layout->addWidget(o.eCombo);

    auto* grid = new QGridLayout;
    const char* labels[] = {"32", "64", "125", "250", "500", "1K", "2K", "4K", "8K", "16K"};
    QSlider** bands[] = {&o.e32, &o.e64, &o.e125, &o.e250, &o.e500,
                         &o.e1K, &o.e2K, &o.e4K,  &o.e8K,  &o.e16K};
    for (int i = 0; i < 10; ++i) {
        auto* band = new QSlider(Qt::Vertical);
        band->setRange(-12, 12);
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
