#include "app/controller/Launch.h"

int main(int argc, char** argv) {
    return quavera::NSApplicationMain(argc, argv);
}
