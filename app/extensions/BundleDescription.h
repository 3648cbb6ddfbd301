#pragma once

#include <QString>

namespace quavera {

// A plug-in bundle describes itself in a small text file at its top level,
// "Info.txt", with one "key = value" line per entry:
//     name = Spectrum
//     desc = A live spectrum of what is playing
//     dev = The Quavera developers
// Lines starting with '#' and unknown keys are ignored. Missing keys stay empty.
inline constexpr const char* kBundleDescriptionFile = "Info.txt";

struct BundleDescription {
    QString name;
    QString desc;
    QString dev;
};

BundleDescription parseBundleDescription(const QByteArray& text);
// Reads the description of the bundle folder; empty fields when it has none.
BundleDescription readBundleDescription(const QString& bundlePath);

} // namespace quavera
