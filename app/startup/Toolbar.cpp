/*
 * Builds the toolbar of the main window: transport buttons that call the player handlers, then the
 * status, search and volume widgets, which have to exist along with mainWindow before
 * setupToolbar() runs.
 */
#include "app/startup/Controller.h"
#include "app/ui/MyWindow.h"
#include "platform/core/ImageLookup.h"

#include <QAction>
#include <QToolBar>

namespace quavera {

void Controller::setupToolbar() {
    auto* toolbar = new QToolBar(QStringLiteral("My Document Toolbar Identifier"));
    toolbar->setObjectName(QStringLiteral("My Document Toolbar Identifier"));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setMovable(false);
    playButton = toolbar->addAction(iconNamed(images::play), QStringLiteral("Play"));
    // Play starts out disabled and stays so until other code enables it through playButton;
    // Previous and Next can be clicked from the start.
    playButton->setEnabled(false);
    connect(playButton, &QAction::triggered, this, [this] { play_pause(playButton); });
    QAction* previous = toolbar->addAction(iconNamed(images::previous), QStringLiteral("Previous"));
    // previous is a local, so the lambda has to capture it by value, unlike the member playButton.
    connect(previous, &QAction::triggered, this, [this, previous] { prevSong(previous); });
    QAction* next = toolbar->addAction(iconNamed(images::next), QStringLiteral("Next"));
    connect(next, &QAction::triggered, this, [this, next] { nextSong(next); });
    toolbar->addSeparator();
    toolbar->addWidget(statusItem);
    toolbar->addWidget(searchView);
    toolbar->addWidget(volumeItem);
    mainWindow->addToolBar(Qt::TopToolBarArea, toolbar);
}

} // namespace quavera
