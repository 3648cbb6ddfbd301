#pragma once

#include <QString>

namespace quavera {

enum class EjectResult { Done, Refused, Unavailable };

// Through UDisks2 on the system bus, the desktop's own way, which lets the user
// unmount and eject without root. Unavailable when there is no UDisks2 or it
// does not know the device.
EjectResult ejectWithUDisks(const QString& device);

// The kernel's way (needs the right to unmount): unmount the mount point, then
// ask the drive to eject its medium.
bool ejectWithKernel(const QString& mountPoint, const QString& device);

} // namespace quavera
