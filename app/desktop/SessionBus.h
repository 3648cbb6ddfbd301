#pragma once

#include <QString>
#include <optional>

namespace quavera {

// The address of the user's session bus: DBUS_SESSION_BUS_ADDRESS, else the standard socket
// $XDG_RUNTIME_DIR/bus. Nothing when neither is there: no bus is ever started for us
// (autolaunching one would leave a daemon behind on a machine without a desktop session).
std::optional<QString> sessionBusAddress();

} // namespace quavera
