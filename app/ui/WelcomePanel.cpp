/*
 * Lays out the page for an empty library: a title, a short text and three buttons in a centred
 * column. It connects no signals, so the buttons do nothing until other code connects them.
 */
#include "app/ui/WelcomePanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quavera {

namespace {

// Made without a parent; adding the button to the panel's layout gives it one, and the panel then
// deletes it.
QPushButton* button(const QString& title, const char* name) {
    auto* b = new QPushButton(title);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(220);
    return b;
}

} // namespace

WelcomePanel::WelcomePanel(QWidget* parent)
    : QWidget(parent),
      addMusicFolder_(button(QStringLiteral("Add Music Folder…"), "addMusicFolderButton")),
      openITunesLibrary_(button(QStringLiteral("Open iTunes Library…"), "openITunesLibraryButton")),
      playDemoSongs_(button(QStringLiteral("Play the Demo Songs"), "playDemoSongsButton")) {
    setObjectName(QStringLiteral("welcomePanel"));
    // A child widget does not paint its own background by default, so whatever lies behind would
    // show through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto* title = new QLabel(QStringLiteral("Welcome to Quavera"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral(
        "Your library is empty. Add the folder where you keep your music, open the library "
        "file of iTunes, or listen to a few demo songs first. You can also drop files and "
        "folders onto this window."));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    // A wrapped label placed by alignment gets no height for its width: give it both.
    text->setFixedWidth(420);
    // Measured after the text and wrapping are set, as the height depends on both.
    text->setMinimumHeight(text->heightForWidth(420));

    auto* layout = new QVBoxLayout(this);
    // The stretches of 2 and 3 place the column a little above the middle: of 500 spare pixels,
    // 200 go above and 300 below.
    layout->addStretch(2);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    for (QPushButton* b : {addMusicFolder_, openITunesLibrary_, playDemoSongs_})
        layout->addWidget(b, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    addMusicFolder_->setDefault(true);
}

} // namespace quavera
