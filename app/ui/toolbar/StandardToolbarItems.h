#pragma once

#include <QIcon>
#include <QString>
#include <functional>

class QObject;

namespace quavera {

class ToolbarItem;

// What the platform's standard items do when clicked; set by the toolbar's owner.
struct StandardItemActions {
    std::function<void()> print;
    std::function<void()> showColors;
    std::function<void()> showFonts;
    std::function<void()> customize;
};

bool isStandardToolbarItem(const QString& identifier);
// A new standard item, or nullptr for any other identifier.
ToolbarItem* makeStandardToolbarItem(const QString& identifier, const StandardItemActions& actions,
                                     QObject* parent = nullptr);
// The platform's own pictures of its standard items, drawn rather than looked
// up, as skins do not replace them.
QIcon standardToolbarIcon(const QString& identifier);

} // namespace quavera
