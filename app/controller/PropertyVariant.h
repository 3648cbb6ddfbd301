#pragma once

#include "app/library/PropertyValue.h"

#include <QVariant>

namespace quavera {

// Record values as the tables show them: text as QString, numbers as numbers,
// images as pixmaps looked up by name now; and edits back into record values.
QVariant variantFromProperty(const PropertyValue& value);
PropertyValue propertyFromVariant(const QVariant& value);

} // namespace quavera
