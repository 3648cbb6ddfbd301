#pragma once

#include <QStringList>

namespace quavera {

// The main window's toolbar and the items of its own.
inline constexpr const char* MyDocToolbarIdentifier = "My Document Toolbar Identifier";
inline constexpr const char* PlayToolbarIdentifier = "Play Toolbar Identifier";
inline constexpr const char* PreviousToolbarIdentifier = "Previous Toolbar Identifier";
inline constexpr const char* NextToolbarIdentifier = "Next Toolbar Identifier";
inline constexpr const char* StatusToolbarIdentifier = "Status Toolbar Identifier";
inline constexpr const char* SearchToolbarIdentifier = "Search Toolbar Identifier";
inline constexpr const char* VolumeToolbarIdentifier = "Volume Toolbar Identifier";
inline constexpr const char* MiniPlayerToolbarIdentifier = "Mini Player Toolbar Identifier";

// The platform's standard items, which every toolbar makes itself.
inline constexpr const char* NSToolbarSeparatorItemIdentifier = "NSToolbarSeparatorItem";
inline constexpr const char* NSToolbarSpaceItemIdentifier = "NSToolbarSpaceItem";
inline constexpr const char* NSToolbarFlexibleSpaceItemIdentifier = "NSToolbarFlexibleSpaceItem";
inline constexpr const char* NSToolbarShowColorsItemIdentifier = "NSToolbarShowColorsItem";
inline constexpr const char* NSToolbarShowFontsItemIdentifier = "NSToolbarShowFontsItem";
inline constexpr const char* NSToolbarPrintItemIdentifier = "NSToolbarPrintItem";
inline constexpr const char* NSToolbarCustomizeToolbarItemIdentifier =
    "NSToolbarCustomizeToolbarItem";

// The main toolbar's default and allowed item sets, in order.
QStringList mainToolbarDefaultItemIdentifiers();
QStringList mainToolbarAllowedItemIdentifiers();

} // namespace quavera
