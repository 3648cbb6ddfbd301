/*
 * Keeps a bar height, a peak and a hold counter for each band and draws them row by row into the
 * caller's pixels. follow advances this state by one step, while paint only reads it, so motion
 * depends on how often follow is called. Heights are fractions of the plot, from 0 to 1.
 */
#include "visualizers/Spectrum/SpectrumPainter.h"

#include "visualizers/Spectrum/SpectrumAnalyzer.h"

#include <algorithm>

namespace spectrum {

namespace {

constexpr float kSink = 0.02f;     // per frame
constexpr float kPeakFall = 0.01f; // per frame
constexpr int kPeakHold = 20;      // frames
constexpr int kMargin = 10;
constexpr float kCapFloor = 0.02f; // no caps lying on the floor in silence

// t must lie within 0 to 1, or a channel could spill into its neighbour. Alpha is not blended but
// forced to opaque.
uint32_t mix(uint32_t a, uint32_t b, float t) {
    const auto channel = [&](int shift) {
        const float x = static_cast<float>((a >> shift) & 0xff);
        const float y = static_cast<float>((b >> shift) & 0xff);
        return static_cast<uint32_t>(x + (y - x) * t) << shift;
    };
    return 0xff000000u | channel(16) | channel(8) | channel(0);
}

// Green at the bottom, yellow from the middle, red near full scale.
uint32_t barColour(float height) {
    if (height < 0.6f)
        return mix(0xff1fa85au, 0xff7bd34bu, height / 0.6f);
    if (height < 0.85f)
        return mix(0xff7bd34bu, 0xfff2c230u, (height - 0.6f) / 0.25f);
    return mix(0xfff2c230u, 0xffe8483bu, std::min((height - 0.85f) / 0.15f, 1.0f));
}

void fillRow(uint32_t* row, int from, int to, uint32_t colour) {
    std::fill(row + std::max(from, 0), row + std::max(to, 0), colour);
}

} // namespace

SpectrumPainter::SpectrumPainter(int bands)
    : bars_(static_cast<size_t>(std::max(bands, 1)), 0.0f), peaks_(bars_.size(), 0.0f),
      holds_(bars_.size(), 0) {}

void SpectrumPainter::follow(const std::vector<float>& levels) {
    for (size_t i = 0; i < bars_.size() && i < levels.size(); ++i) {
        bars_[i] = std::max(levels[i], bars_[i] - kSink);
        // Reaching the peak lifts it and restarts the hold. Otherwise the cap waits out 20 calls,
        // then drops 0.01 per call, but not below the bar.
        if (bars_[i] >= peaks_[i]) {
            peaks_[i] = bars_[i];
            holds_[i] = kPeakHold;
        } else if (holds_[i] > 0) {
            --holds_[i];
        } else {
            peaks_[i] = std::max(peaks_[i] - kPeakFall, bars_[i]);
        }
    }
}

void SpectrumPainter::paint(uint32_t* pixels, int width, int height, int stride) const {
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return;
    const int plotTop = kMargin;
    const int plotHeight = std::max(height - 2 * kMargin, 1);
    const int plotBottom = plotTop + plotHeight; // first row below the plot
    const int bands = static_cast<int>(bars_.size());
    // At 640 pixels and 48 bands, a slot is 620 / 48 = 12 wide with a gap of 2, and left is (640 -
    // 576) / 2 = 32, which centres the leftover pixels.
    const int slot = std::max((width - 2 * kMargin) / bands, 1);
    const int gap = std::max(slot / 5, 1);
    const int left = (width - slot * bands) / 2;
    const int gridSteps = static_cast<int>(-SpectrumAnalyzer::kFloorDb / 10.0);

    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        fillRow(row, 0, width, mix(0xff0d1324u, 0xff1b2540u, static_cast<float>(y) / height));
        const int fromBottom = plotBottom - 1 - y; // 0 on the plot's lowest row
        if (fromBottom < 0 || fromBottom >= plotHeight)
            continue;
        // Adding 1 keeps a bar of height 0 from lighting the lowest row; with 300 rows, a bar at
        // 0.5 fills exactly 150.
        const float level = static_cast<float>(fromBottom + 1) / plotHeight;
        // A floor of -70 dB gives 7 steps, so lines fall at 1/7 to 6/7 of the plot, 10 dB apart.
        // Bars are drawn later and cover them.
        for (int step = 1; step < gridSteps; ++step)
            if (fromBottom == plotHeight * step / gridSteps)
                fillRow(row, kMargin, width - kMargin, 0xff2a3555u);
        const uint32_t colour = barColour(level);
        for (int band = 0; band < bands; ++band) {
            const size_t b = static_cast<size_t>(band);
            const int x = left + band * slot;
            // The cap is two rows thick, starting at this row, and shows only where the bar does
            // not already cover it.
            const int peakRow = static_cast<int>(peaks_[b] * plotHeight);
            if (bars_[b] >= level)
                fillRow(row, x, std::min(x + slot - gap, width), colour);
            else if (peaks_[b] > kCapFloor && fromBottom >= peakRow && fromBottom < peakRow + 2)
                fillRow(row, x, std::min(x + slot - gap, width), 0xffe6ecf5u);
        }
    }
}

} // namespace spectrum
