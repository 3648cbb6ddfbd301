/*
 * Holds the notification names as shared constants, so that posters and observers spell them
 * alike. NotificationCenter compares names by content, so a misspelt literal would compile and
 * simply match no observer.
 */
#pragma once

namespace quavera::notifications {

// The application's own notifications, posted without an object.
inline constexpr const char* RM_RECORD_FROM_LIST = "RM_RECORD_FROM_LIST";
inline constexpr const char* CLOSING_WINDOW = "CLOSING_WINDOW";
inline constexpr const char* PLAY_SELECTED = "PLAY_SELECTED";
inline constexpr const char* PLAY_NEXT = "PLAY_NEXT";
inline constexpr const char* PLAY = "PLAY";
inline constexpr const char* PLAY_PREV = "PLAY_PREV";

// The platform's own notifications.
inline constexpr const char* NSTableViewSelectionDidChangeNotification =
    "NSTableViewSelectionDidChangeNotification";
inline constexpr const char* NSApplicationWillFinishLaunchingNotification =
    "NSApplicationWillFinishLaunchingNotification";
// Observers of the mount and unmount names must register with
// NotificationCenter::workspaceCenter(), since the default centre keeps its own list.
inline constexpr const char* NSWorkspaceDidMountNotification = "NSWorkspaceDidMountNotification";
inline constexpr const char* NSWorkspaceDidUnmountNotification =
    "NSWorkspaceDidUnmountNotification";

} // namespace quavera::notifications
