/*
 * Holds the fixed data of the main toolbar: which items it starts with, which it may hold, and
 * what the application's own items are made of. The two lists carry identifiers only, and
 * toolbarItemDescription() looks an identifier up in a table built inside the function. The
 * platform's items, such as spaces and separators, appear in the lists but have no table row, so
 * callers must be ready for an empty result.
 */
#include "app/ui/toolbar/ToolbarItemDescription.h"

#include "app/ui/toolbar/ToolbarIdentifiers.h"
#include "platform/widgets/ImageLookup.h"

#include <QCoreApplication>

namespace quavera {

namespace {
// Identifiers pass through Latin-1 here and UTF-8 in the table below. The two agree only for
// ASCII, so an identifier with other characters would never match its row.
QStringList identifiers(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}
} // namespace

// The order is the order of the items. Each entry here is also in the allowed list below; keep it
// so when adding one.
QStringList mainToolbarDefaultItemIdentifiers() {
    return identifiers({PlayToolbarIdentifier, PreviousToolbarIdentifier, NextToolbarIdentifier,
                        NSToolbarSpaceItemIdentifier, StatusToolbarIdentifier,
                        NSToolbarFlexibleSpaceItemIdentifier, SearchToolbarIdentifier,
                        VolumeToolbarIdentifier, MiniPlayerToolbarIdentifier});
}

QStringList mainToolbarAllowedItemIdentifiers() {
    return identifiers({SearchToolbarIdentifier, PlayToolbarIdentifier, PreviousToolbarIdentifier,
                        NextToolbarIdentifier, VolumeToolbarIdentifier, StatusToolbarIdentifier,
                        MiniPlayerToolbarIdentifier, NSToolbarPrintItemIdentifier,
                        NSToolbarShowColorsItemIdentifier, NSToolbarShowFontsItemIdentifier,
                        NSToolbarCustomizeToolbarItemIdentifier,
                        NSToolbarFlexibleSpaceItemIdentifier, NSToolbarSpaceItemIdentifier,
                        NSToolbarSeparatorItemIdentifier});
}

// The table is rebuilt on each call, so the translated texts follow the translator installed at
// that moment.
std::optional<ToolbarItemDescription> toolbarItemDescription(const QString& identifier) {
    using C = ToolbarItemDescription::Content;
    using A = ToolbarItemDescription::Action;
    // The rows below fill the struct by position, so its fields can't be reordered without
    // changing every row. The last two numbers are the minimum and maximum width: 30 and 30 pin
    // the volume view, 30 and 119 let the search view stretch, 0 and 0 set no limit.
    const auto text = [](const char* s) { return QString::fromUtf8(s); };
    // Compared in this order; the first match makes the item.
    const ToolbarItemDescription items[] = {
        {text(VolumeToolbarIdentifier),
         text("Volume"),
         text("Volume"),
         text("Adjust Volume"),
         C::VolumeView,
         {},
         A::None,
         30,
         30},
        {text(StatusToolbarIdentifier),
         {},
         text("Song Control"),
         {},
         C::StatusView,
         {},
         A::None,
         30,
         253},
        {text(PlayToolbarIdentifier),
         text("Play"),
         text("Play"),
         {},
         C::Image,
         text(images::play),
         A::PlayPause,
         0,
         0},
        {text(NextToolbarIdentifier),
         text("Next"),
         text("Next"),
         {},
         C::Image,
         text(images::next),
         A::NextSong,
         0,
         0},
        {text(PreviousToolbarIdentifier),
         text("Previous"),
         text("Previous"),
         {},
         C::Image,
         text(images::previous),
         A::PrevSong,
         0,
         0},
        {text(MiniPlayerToolbarIdentifier), QCoreApplication::translate("Toolbar", "Mini Player"),
         QCoreApplication::translate("Toolbar", "Mini Player"),
         QCoreApplication::translate("Toolbar", "Switch to the mini player"), C::Image,
         text(images::miniplayer), A::MiniPlayer, 0, 0},
        {text(SearchToolbarIdentifier),
         text("Search"),
         text("Search"),
         {},
         C::SearchView,
         {},
         A::None,
         30,
         119},
    };
    // Returns a copy, as the table ends with the call.
    for (const ToolbarItemDescription& description : items)
        if (description.identifier == identifier)
            return description;
    return std::nullopt;
}

} // namespace quavera
