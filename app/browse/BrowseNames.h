#pragma once
// The column browser's panes and choices as kept in the settings.

#include "app/browse/ColumnBrowser.h"

#include <QString>
#include <optional>

namespace quavera {

QString fieldName(BrowseField field);
std::optional<BrowseField> fieldNamed(const QString& name);

// "c" Compilations, "u" no value, "t" and the text.
QString choiceText(const PaneValue& value);
std::optional<PaneValue> choiceFromText(const QString& text);

} // namespace quavera
