#pragma once
// A listen as the store keeps it until a scrobbling service has taken it.

#include <cstdint>
#include <string>

namespace quavera::store {

struct QueuedListen {
    std::int64_t id = 0;         // the store's row; 0 before it is queued
    std::int64_t listenedAt = 0; // when the song started, seconds since 1970 (UTC)
    std::string artist;
    std::string title;
    std::string album;
    std::int64_t durationMs = 0;
    std::string refused; // the server's message for a listen kept aside

    bool operator==(const QueuedListen&) const = default;
};

} // namespace quavera::store
