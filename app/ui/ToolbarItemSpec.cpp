/*
 * Describes the main toolbar as data: which items it starts with, which ones the user may choose,
 * and what each of the player's own items looks like and does. The two lists hold identifiers
 * only, and toolbarItemSpec turns one identifier into its description. Every default identifier is
 * also in the allowed list, a rule to keep when either changes.
 */
#include "app/ui/ToolbarItemSpec.h"

#include "app/ui/ToolbarIdentifiers.h"
#include "platform/core/ImageLookup.h"

namespace quavera {

QStringList mainToolbarDefaultItemIdentifiers() {
    // The order here is the order of the items in the toolbar.
    return {QString::fromLatin1(PlayToolbarIdentifier),
            QString::fromLatin1(PreviousToolbarIdentifier),
            QString::fromLatin1(NextToolbarIdentifier),
            QString::fromLatin1(NSToolbarSpaceItemIdentifier),
            QString::fromLatin1(StatusToolbarIdentifier),
            QString::fromLatin1(NSToolbarFlexibleSpaceItemIdentifier),
            QString::fromLatin1(SearchToolbarIdentifier),
            QString::fromLatin1(VolumeToolbarIdentifier)};
}

QStringList mainToolbarAllowedItemIdentifiers() {
    // Only the first six have an entry in toolbarItemSpec; the other seven, from print to
    // separator, get nullopt there.
    return {QString::fromLatin1(SearchToolbarIdentifier),
            QString::fromLatin1(PlayToolbarIdentifier),
            QString::fromLatin1(PreviousToolbarIdentifier),
            QString::fromLatin1(NextToolbarIdentifier),
            QString::fromLatin1(VolumeToolbarIdentifier),
            QString::fromLatin1(StatusToolbarIdentifier),
            QString::fromLatin1(NSToolbarPrintItemIdentifier),
            QString::fromLatin1(NSToolbarShowColorsItemIdentifier),
            QString::fromLatin1(NSToolbarShowFontsItemIdentifier),
            QString::fromLatin1(NSToolbarCustomizeToolbarItemIdentifier),
            QString::fromLatin1(NSToolbarFlexibleSpaceItemIdentifier),
            QString::fromLatin1(NSToolbarSpaceItemIdentifier),
            QString::fromLatin1(NSToolbarSeparatorItemIdentifier)};
}

// Builds the table anew on each call and returns a copy of the matching entry, so the caller may
// keep or change it. The entries with an image carry an action, while the three that hold a view
// have Action::None and no image name. A new item of the player's own needs an entry here as well
// as its identifier in the allowed list.
std::optional<ToolbarItemSpec> toolbarItemSpec(const QString& identifier) {
    using C = ToolbarItemSpec::Content;
    using A = ToolbarItemSpec::Action;
    const auto text = [](const char* s) { return QString::fromUtf8(s); };
    // Compared in this order; the first match makes the item.
    const ToolbarItemSpec specs[] = {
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
    for (const ToolbarItemSpec& spec : specs)
        if (spec.identifier == identifier)
            return spec;
    // An expected answer for spaces, the separator and the other standard items, so callers must
    // handle it.
    return std::nullopt;
}

} // namespace quavera
