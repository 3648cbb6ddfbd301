/*
 * Builds a new collator on each call, from the default locale or, when its language is C, from US
 * English.
 */
#include "app/library/ReadingOrder.h"

#include <QLocale>

namespace quavera {

QCollator readingCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace quavera
