#pragma once

#include <QVariantMap>

namespace quavera {

// A plug-in record of the plug-in list, its data kept in a property dictionary
// under the keys "active" (on/off state of its check box), "name", "desc" and
// "dev", which are also the plug-in table's column identifiers.
class pluginObj {
public:
    pluginObj();

    const QVariantMap& properties() const { return properties_; }
    // Keeps its own copy, unless it is given its very own dictionary.
    void setProperties(const QVariantMap& properties);

private:
    QVariantMap properties_;
};

} // namespace quavera
