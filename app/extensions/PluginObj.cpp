/*
 * Gives a plug-in record a starting value under each of its four keys, so a caller can replace
 * some and keep the rest.
 */
#include "app/extensions/PluginObj.h"

namespace quavera {

pluginObj::pluginObj()
    : properties_{{QStringLiteral("active"), 0},
                  {QStringLiteral("name"), QString()},
                  {QStringLiteral("desc"), QStringLiteral("No Description")},
                  {QStringLiteral("dev"), QStringLiteral("Unknown")}} {}

void pluginObj::setProperties(const QVariantMap& properties) {
    if (&properties != &properties_)
        properties_ = properties;
}

} // namespace quavera
