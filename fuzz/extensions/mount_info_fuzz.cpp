// The mount table's lines, with their escapes and optional fields.
#include "app/playback/media/MountInfo.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const quavera::MountEntry& entry : quavera::parseMountInfo(text))
        if (entry.mountPoint.size() > text.size())
            __builtin_trap();
    return 0;
}
