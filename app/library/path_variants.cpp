/*
 * Finds the spelling of a path that exists on disk by trying its Unicode normal forms.
 */
#include "library/path_variants.h"

#include "library/text_match.h"

#include <QString>
#include <sys/stat.h>

namespace quavera {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

std::string openablePath(std::string_view path) {
    std::string original(path);
    // Normalization leaves ASCII unchanged, so such a path has no other form to try.
    if (exists(original) || isAscii(path)) {
        return original;
    }
    const QString text = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    for (const auto form : {QString::NormalizationForm_C, QString::NormalizationForm_D}) {
        std::string variant = text.normalized(form).toStdString();
        if (variant != original && exists(variant)) {
            return variant;
        }
    }
    // With no match the caller gets its own path back, so a result does not prove that the file
    // exists.
    return original;
}

} // namespace quavera
