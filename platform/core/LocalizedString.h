#pragma once

#include <QString>

namespace quavera {

// The application's localized-string lookup, keyed by the English text.
// Only English ships, so the key is its own translation.
QString localizedString(const QString& key);

} // namespace quavera
