#pragma once

#include <cstdint>
#include <vector>

namespace spectrum {

// Draws the band levels as bars with falling peak caps over a grid of 10 dB
// steps, straight into 0xAARRGGBB pixels.
class SpectrumPainter {
public:
    explicit SpectrumPainter(int bands);

    // Bars rise at once and sink slowly; a peak cap holds a moment, then falls.
    void follow(const std::vector<float>& levels);
    void paint(uint32_t* pixels, int width, int height, int stride) const;

    const std::vector<float>& bars() const { return bars_; }

private:
    std::vector<float> bars_;
    std::vector<float> peaks_;
    std::vector<int> holds_;
};

} // namespace spectrum
