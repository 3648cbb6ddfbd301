#pragma once

#include <cstddef>
#include <vector>

namespace quavera {

// Bounded FIFO of interleaved float frames. Not locked: its owner serialises access.
class SampleRing {
public:
    SampleRing(int capacityFrames, int channels);

    int capacity() const { return capacity_; }
    int size() const { return size_; }
    int space() const { return capacity_ - size_; }
    bool empty() const { return size_ == 0; }

    // Both return the number of frames moved.
    int push(const float* frames, int count);
    int pop(float* frames, int count);
    void clear() { head_ = size_ = 0; }
    // Makes room for at least `capacityFrames`, keeping what is held in its order.
    void grow(int capacityFrames);

private:
    std::vector<float> data_;
    int capacity_;
    int channels_;
    int head_ = 0; // index of the oldest frame
    int size_ = 0;
};

} // namespace quavera
