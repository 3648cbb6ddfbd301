#pragma once

#include <QString>
#include <optional>

namespace quavera {

// What the main toolbar's own items are made of; widget-free so the table can
// be checked on its own.
struct ToolbarItemDescription {
    enum class Content { Image, VolumeView, StatusView, SearchView };
    enum class Action { None, PlayPause, NextSong, PrevSong, MiniPlayer };

    QString identifier;
    QString label;
    QString paletteLabel;
    QString toolTip;
    Content content = Content::Image;
    QString imageName; // for Content::Image
    Action action = Action::None;
    int minWidth = 0; // 0: the platform's default size
    int maxWidth = 0;
};

// The description of one of the seven items, or nothing for any other identifier.
std::optional<ToolbarItemDescription> toolbarItemDescription(const QString& identifier);

} // namespace quavera
