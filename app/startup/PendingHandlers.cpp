// Handlers whose work belongs to subsystems not yet wired to the controller.
// Each moves to its subsystem's file when that subsystem arrives.
#include "app/startup/Controller.h"

namespace quavera {

} // namespace quavera
