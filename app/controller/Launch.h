#pragma once

namespace quavera {

// The application entry: builds the interface, wakes the controller, announces
// that launching is about to finish and runs the event loop.
int NSApplicationMain(int argc, char** argv);

} // namespace quavera
