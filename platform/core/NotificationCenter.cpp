/*
 * Keeps observers in registration order and delivers each post by calling the matching ones
 * directly. The two shared centres hold separate lists, so a post on one does not reach observers
 * of the other.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

namespace quavera {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter& NotificationCenter::workspaceCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Handler handler,
                                                          const void* object) {
    const Token token = nextToken_++;
    observers_.push_back({token, std::move(name), object, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::erase_if(observers_, [token](const Observer& o) { return o.token == token; });
}

void NotificationCenter::post(const std::string& name, const void* object) {
    const Notification note{name, object};
    // Handlers may add or remove observers while we deliver, so deliver to a snapshot.
    std::vector<Observer> matching;
    // An observer registered with an object hears only posts carrying that same pointer; a post
    // without an object reaches only observers registered without one.
    for (const Observer& o : observers_)
        if (o.name == name && (o.object == nullptr || o.object == object))
            matching.push_back(o);
    // The snapshot holds copies of the handlers, so an observer removed by an earlier handler in
    // this loop still runs, and one added meanwhile waits for the next post.
    for (const Observer& o : matching)
        o.handler(note);
}

} // namespace quavera
