/*
 * Probes the file system with stat() for the spelling of a path that exists, so each call reflects
 * the disk at that moment.
 */
#include "UnicodePath.h"

#include <QString>
#include <sys/stat.h>

namespace quavera {
namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

std::string existingPathForm(const std::string& path) {
    if (path.empty() || exists(path))
        return path;
    const QString original = QString::fromStdString(path);
    for (auto form : {QString::NormalizationForm_C, QString::NormalizationForm_D}) {
        const std::string candidate = original.normalized(form).toStdString();
        // A form equal to the input has already failed the check above.
        if (candidate != path && exists(candidate))
            return candidate;
    }
    return path;
}

} // namespace quavera
