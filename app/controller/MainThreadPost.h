#pragma once
// Hands work from a worker thread to the thread that made the post box, through its event
// loop. Closing the box (its owner ends) drops whatever a worker posts later.

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace quavera {

class MainThreadPost {
public:
    MainThreadPost() : state_(std::make_shared<State>()) { state_->receiver = &receiver_; }
    ~MainThreadPost() {
        std::lock_guard lock(state_->mutex);
        state_->receiver = nullptr;
    }
    MainThreadPost(const MainThreadPost&) = delete;
    MainThreadPost& operator=(const MainThreadPost&) = delete;

    // A poster a worker keeps; safe to call from any thread, also after the box has closed.
    std::function<void(std::function<void()>)> poster() const {
        return [state = state_](std::function<void()> work) {
            std::lock_guard lock(state->mutex);
            if (state->receiver)
                QMetaObject::invokeMethod(state->receiver, std::move(work), Qt::QueuedConnection);
        };
    }

private:
    struct State {
        std::mutex mutex;
        QObject* receiver = nullptr;
    };
    // Events still queued for it are discarded when it goes.
    QObject receiver_;
    std::shared_ptr<State> state_;
};

} // namespace quavera
