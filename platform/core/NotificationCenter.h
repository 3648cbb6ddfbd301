#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quavera {

struct Notification {
    std::string name;
    const void* object = nullptr;
};

// Synchronous notification centre: post() returns only after every matching
// observer has run, on the posting thread (always the main thread here).
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = unsigned long;

    static NotificationCenter& defaultCenter();
    // Mount and unmount are announced on the workspace's own centre.
    static NotificationCenter& workspaceCenter();

    // An observer registered with no object receives posts from any poster.
    Token addObserver(std::string name, Handler handler, const void* object = nullptr);
    void removeObserver(Token token);
    void post(const std::string& name, const void* object = nullptr);

private:
    struct Observer {
        Token token;
        std::string name;
        const void* object;
        Handler handler;
    };
    std::vector<Observer> observers_;
    Token nextToken_ = 1;
};

} // namespace quavera
