#pragma once

namespace quavera {

// Makes SIGTERM and SIGINT end the event loop cleanly, as a logout does.
void quitOnTerminationSignals();

} // namespace quavera
