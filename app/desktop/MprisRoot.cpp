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

void MprisRoot::Raise() {
    player_.raise();
}

void MprisRoot::Quit() {
    // After the reply has gone out.
    QTimer::singleShot(0, this, [this] { player_.quit(); });
}

} // namespace quavera
