/*
 * Keeps a circular stereo history under one mutex: record() overwrites the oldest frames, and
 * copyRecent() reads up to the write position without consuming anything.
 */
#include "SampleTap.h"

#include <algorithm>

namespace quavera {

SampleTap::SampleTap(int capacityFrames)
    : stereo_(size_t(capacityFrames) * 2), capacity_(capacityFrames) {}

void SampleTap::record(const float* frames, int count, int channels) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) {
        const float* frame = frames + size_t(i) * channels;
        stereo_[size_t(next_) * 2] = frame[0];
        // Mono goes to both sides; channels past the second are dropped.
        stereo_[size_t(next_) * 2 + 1] = channels > 1 ? frame[1] : frame[0];
        next_ = (next_ + 1) % capacity_;
    }
}

int SampleTap::copyRecent(float* out, int count) const {
    std::lock_guard lock(mutex_);
    count = std::clamp(count, 0, capacity_);
    // Adding the capacity keeps the index from going negative: next_ 2, count 5, capacity 8 starts
    // at 5.
    int at = (next_ - count + capacity_) % capacity_;
    for (int i = 0; i < count; ++i) {
        out[2 * i] = stereo_[size_t(at) * 2];
        out[2 * i + 1] = stereo_[size_t(at) * 2 + 1];
        at = (at + 1) % capacity_;
    }
    return count;
}

} // namespace quavera
