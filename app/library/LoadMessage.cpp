/*
 * Turns a load's status and fault into one sentence for the user, choosing the wording by status
 * and adding only the details that the fault carries.
 */
#include "app/library/LoadMessage.h"

#include <cerrno>

namespace quavera {

std::string loadFailureMessage(const std::string& path, const LibraryContent& content) {
    const std::string file = "The library file \u201c" + path + "\u201d";
    const LoadFault& fault = content.fault;
    switch (content.status) {
    case LoadStatus::Loaded:
        return {};
    case LoadStatus::Unreadable:
        if (fault.errorNumber == ENOENT)
            return file + " is missing (" + fault.reason + ").";
        return file + " cannot be read: " + fault.reason + ".";
    case LoadStatus::Malformed:
        if (fault.line > 0)
            return file + " is damaged at line " + std::to_string(fault.line) + ", column " +
                   std::to_string(fault.column) + ": " + fault.reason + ".";
        return file + " is damaged: " + fault.reason + ".";
    case LoadStatus::NotADictionary:
        return file + " is not a library: " + fault.reason + ".";
    }
    // Reached only by a status outside the enumerators, since every case above returns.
    return {};
}

} // namespace quavera
