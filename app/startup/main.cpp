/*
 * Passes the command line to NSApplicationMain and returns its result as the exit code.
 */
#include "app/startup/Launch.h"

int main(int argc, char** argv) {
    return quavera::NSApplicationMain(argc, argv);
}
