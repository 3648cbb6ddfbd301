/*
 * Moves interleaved float frames through a fixed circular buffer, counting in frames and scaling
 * by the channel count only to index. The write position is derived from head and size, so a full
 * ring and an empty one stay distinct.
 */
#include "SampleRing.h"

#include <algorithm>
#include <cstring>

namespace quavera {

SampleRing::SampleRing(int capacityFrames, int channels)
    : data_(size_t(capacityFrames) * channels), capacity_(capacityFrames), channels_(channels) {}

int SampleRing::push(const float* frames, int count) {
    count = std::min(count, space());
    int tail = (head_ + size_) % capacity_;
    for (int left = count; left > 0;) {
        // At most two copies: with capacity 8, head 6 and size 1, pushing 3 frames writes 1 at
        // index 7, then 2 at index 0.
        const int run = std::min(left, capacity_ - tail);
        std::memcpy(&data_[size_t(tail) * channels_], frames, sizeof(float) * run * channels_);
        frames += size_t(run) * channels_;
        tail = (tail + run) % capacity_;
        left -= run;
    }
    size_ += count;
    return count;
}

int SampleRing::pop(float* frames, int count) {
    count = std::min(count, size_);
    for (int left = count; left > 0;) {
        const int run = std::min(left, capacity_ - head_);
        std::memcpy(frames, &data_[size_t(head_) * channels_], sizeof(float) * run * channels_);
        frames += size_t(run) * channels_;
        head_ = (head_ + run) % capacity_;
        left -= run;
    }
    size_ -= count;
    return count;
}

void SampleRing::grow(int capacityFrames) {
    if (capacityFrames <= capacity_)
        return;
    std::vector<float> data(size_t(capacityFrames) * channels_);
    // pop() needs the old capacity to unwrap the frames and leaves size_ at zero, so the count is
    // saved first.
    const int held = size_;
    pop(data.data(), held);
    data_.swap(data);
    capacity_ = capacityFrames;
    head_ = 0;
    size_ = held;
}

} // namespace quavera
