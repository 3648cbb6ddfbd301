// A plug-in bundle's description file comes from anywhere.
#include "app/extensions/BundleDescription.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const quavera::BundleDescription description = quavera::parseBundleDescription(text);
    // Whatever the text holds, each of these three fields must come out no longer than 200; a
    // longer one traps, which the fuzzer records as a crash.
    if (description.name.size() > 200 || description.desc.size() > 200 ||
        description.dev.size() > 200)
        __builtin_trap();
    return 0;
}
