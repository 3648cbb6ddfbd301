#pragma once

#include <fftw3.h>
#include <vector>

namespace spectrum {

// Turns the newest samples into levels of bands spaced evenly in pitch, from
// 30 Hz to 16 kHz, each 0.0 (at or below -70 dB) to 1.0 (full scale).
class SpectrumAnalyzer {
public:
    static constexpr int kWindow = 4096; // about 90 ms at 44.1 kHz
    static constexpr double kLowHz = 30.0;
    static constexpr double kHighHz = 16000.0;
    static constexpr double kFloorDb = -70.0;

    explicit SpectrumAnalyzer(int bands);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // stereo: kWindow interleaved stereo frames, oldest first.
    void analyze(const float* stereo, int sampleRate);
    const std::vector<float>& levels() const { return levels_; }
    // Centre frequency of a band, in Hz.
    static double bandCentre(int band, int bands);

private:
    float bandLevel(double lowHz, double highHz, int sampleRate) const;

    std::vector<float> window_;
    std::vector<float> levels_;
    float* input_;
    fftwf_complex* output_;
    fftwf_plan plan_;
};

} // namespace spectrum
