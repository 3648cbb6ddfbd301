/*
 * Turns a document into a Value tree by running Reader's start, readValue and finish in that
 * order.
 */
#include "quavera/plist/Parse.h"

#include "quavera/plist/Reader.h"

namespace quavera::plist {

std::optional<Value> parse(std::string_view document) {
    Reader reader(document);
    if (!reader.start()) {
        return std::nullopt;
    }
    Value root;
    bool present = false;
    // A root leaf whose text does not parse has no container to be left out of, so the whole parse
    // gives nothing.
    if (!reader.readValue(root, present) || !present || !reader.finish()) {
        return std::nullopt;
    }
    return root;
}

} // namespace quavera::plist
