/*
 * Looks the key up through Qt's translators in the "Quavera" context; an empty result falls back
 * to the key.
 */
#include "platform/core/LocalizedString.h"

#include <QCoreApplication>

namespace quavera {

QString localizedString(const QString& key) {
    const QByteArray utf8 = key.toUtf8();
    const QString translated = QCoreApplication::translate("Quavera", utf8.constData());
    return translated.isEmpty() ? key : translated;
}

} // namespace quavera
