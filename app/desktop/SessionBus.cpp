/*
 * Finds the bus from the environment and file system without connecting: a set address is returned
 * untested, while the fallback needs a real socket.
 */
#include "app/desktop/SessionBus.h"

#include <sys/stat.h>

namespace quavera {

std::optional<QString> sessionBusAddress() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return std::nullopt;
    const QString socket = runtime + QStringLiteral("/bus");
    struct stat st {};
    // A missing path or a plain file there counts as no bus.
    if (::stat(socket.toLocal8Bit().constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return std::nullopt;
    return QStringLiteral("unix:path=") + socket;
}

} // namespace quavera
