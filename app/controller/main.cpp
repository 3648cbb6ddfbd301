/*
 * Sets heap growth, then runs the application and returns its result.
 */
#include "app/controller/Launch.h"
#include "platform/core/HugePageHeap.h"

int main(int argc, char** argv) {
    quavera::growHeapsInLargeSteps();
    return quavera::NSApplicationMain(argc, argv);
}
