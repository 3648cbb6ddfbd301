/*
 * Builds the small player window and leaves its controls in Outlets for other code to fill and
 * connect. The widgets are made without a parent and pass to the window when a layout takes them
 * in. Song art and text start hidden and Play starts disabled, so until other code changes them
 * the window shows its buttons and two sliders.
 */
#include "app/ui/CoverArtView.h"
#include "app/ui/InterfaceParts.h"
#include "app/ui/MySlider.h"
#include "app/ui/Outlets.h"
#include "platform/widgets/ImageLookup.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quavera {

namespace {

QToolButton* transportButton(const char* name, const char* image) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(iconNamed(QString::fromLatin1(image)));
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    return button;
}

} // namespace

void buildMiniPlayer(Outlets& o) {
    // A compact window: nothing to maximize. Its own button switches back.
    auto* window =
        new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                 Qt::WindowMinimizeButtonHint);
    window->setObjectName(QStringLiteral("smallWindow"));
    window->setWindowTitle(QStringLiteral(" Quavera "));
    // Closing only hides the window, so the pointers kept in Outlets stay valid.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QHBoxLayout(window);
    layout->setContentsMargins(8, 6, 8, 6);

    o.prevButtonM = transportButton("prevButtonM", images::previous);
    o.playButtonM = transportButton("playButtonM", images::play);
    o.playButtonM->setEnabled(false);
    o.nextButtonM = transportButton("nextButtonM", images::next);
    layout->addWidget(o.prevButtonM);
    layout->addWidget(o.playButtonM);
    layout->addWidget(o.nextButtonM);

    o.songArtM = new CoverArtView;
    o.songArtM->setObjectName(QStringLiteral("songArtM"));
    // With the margins of 6 above and below, 48 needs 60 of the window's height of 64.
    o.songArtM->setFixedSize(48, 48);
    // An explicit hide before the window is shown keeps it hidden when the window appears, and the
    // layout gives it no room.
    o.songArtM->setHidden(true);
    layout->addWidget(o.songArtM);

    auto* middle = new QVBoxLayout;
    o.songTextM = new QLabel;
    o.songTextM->setObjectName(QStringLiteral("songTextM"));
    o.songTextM->setMinimumWidth(220);
    o.songTextM->setHidden(true);
    o.sliderM = new MySlider(Qt::Horizontal);
    o.sliderM->setObjectName(QStringLiteral("sliderM"));
    o.sliderM->setTracking(false); // seeks when let go
    middle->addWidget(o.songTextM);
    middle->addWidget(o.sliderM);
    // The stretch of 1 gives spare width to the text and position slider; the two widgets also get
    // the window as parent here.
    layout->addLayout(middle, 1);

    o.volumeControllM = new MySlider(Qt::Horizontal);
    o.volumeControllM->setObjectName(QStringLiteral("volumeControllM"));
    // The range has to come first: a QSlider starts with a maximum of 99, which would cut the 100
    // below to 99.
    o.volumeControllM->setRange(0, 100);
    o.volumeControllM->setValue(100);
    o.volumeControllM->setFixedWidth(70);
    layout->addWidget(o.volumeControllM);

    o.mainWindowButtonM = transportButton("mainWindowButtonM", images::mainwindow);
    o.mainWindowButtonM->setIconSize(QSize(20, 20));
    o.mainWindowButtonM->setToolTip(QCoreApplication::translate("MiniPlayer", "Main Window"));
    o.mainWindowButtonM->setAccessibleName(
        QCoreApplication::translate("MiniPlayer", "Switch to the main window"));
    layout->addWidget(o.mainWindowButtonM);
    window->resize(460, 64);
    o.smallWindow = window;
}

} // namespace quavera
