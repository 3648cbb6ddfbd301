/*
 * Answers the root MPRIS interface: the properties are fixed values, while Raise and Quit pass
 * straight to the player controls.
 */
#include "app/desktop/MprisRoot.h"

#include "app/desktop/MprisProperties.h"

#include <QTimer>

namespace quavera {

MprisRoot::MprisRoot(QObject* object, MediaPlayerControls& player)
    : QDBusAbstractAdaptor(object), player_(player) {}

QString MprisRoot::identity() const {
    return QStringLiteral("Quavera");
}

QString MprisRoot::desktopEntry() const {
    return QString::fromLatin1(mpris::kDesktopEntry);
}

// A fixed list, not asked of the player, so a format added to the desktop entry has to be added
// here too.
QStringList MprisRoot::supportedMimeTypes() const {
    // As the desktop entry lists them.
    return {QStringLiteral("audio/mpeg"),       QStringLiteral("audio/mp4"),
            QStringLiteral("audio/x-m4a"),      QStringLiteral("audio/aac"),
            QStringLiteral("audio/flac"),       QStringLiteral("audio/x-flac"),
            QStringLiteral("audio/ogg"),        QStringLiteral("audio/x-vorbis+ogg"),
            QStringLiteral("audio/x-opus+ogg"), QStringLiteral("audio/wav"),
            QStringLiteral("audio/x-wav"),      QStringLiteral("audio/x-aiff"),
            QStringLiteral("audio/x-wavpack"),  QStringLiteral("audio/x-tta")};
}

void MprisRoot::Raise() {
    player_.raise();
}

// The zero timer runs quit() from the event loop once this slot has returned; with this as its
// context, it is dropped if the adaptor is destroyed first.
void MprisRoot::Quit() {
    // After the reply has gone out.
    QTimer::singleShot(0, this, [this] { player_.quit(); });
}

} // namespace quavera
