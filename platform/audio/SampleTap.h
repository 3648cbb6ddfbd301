#pragma once

#include <mutex>
#include <vector>

namespace quavera {

// The most recently played samples, kept as stereo for a visualizer to look at.
class SampleTap {
public:
    explicit SampleTap(int capacityFrames = 8192);

    void record(const float* frames, int count, int channels);
    // Copies the newest `count` frames (oldest first) as interleaved stereo into `out`
    // (2 × count floats); frames not yet played read as silence. Returns `count` clipped to
    // the tap's capacity.
    int copyRecent(float* out, int count) const;

private:
    mutable std::mutex mutex_;
    std::vector<float> stereo_;
    int capacity_;
    int next_ = 0; // frame written next
};

} // namespace quavera
