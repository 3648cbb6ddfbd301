#include "visualizers/Spectrum/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace spectrum {

SpectrumAnalyzer::SpectrumAnalyzer(int bands)
    : window_(kWindow), levels_(static_cast<size_t>(std::max(bands, 1)), 0.0f),
      input_(fftwf_alloc_real(kWindow)), output_(fftwf_alloc_complex(kWindow / 2 + 1)),
      plan_(fftwf_plan_dft_r2c_1d(kWindow, input_, output_, FFTW_ESTIMATE)) {
    // Hann window: keeps a loud band from leaking into its neighbours.
    for (int i = 0; i < kWindow; ++i)
        window_[static_cast<size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / (kWindow - 1)));
}

SpectrumAnalyzer::~SpectrumAnalyzer() {
    fftwf_destroy_plan(plan_);
    fftwf_free(output_);
    fftwf_free(input_);
}

double SpectrumAnalyzer::bandCentre(int band, int bands) {
    return kLowHz * std::pow(kHighHz / kLowHz, (band + 0.5) / bands);
}

void SpectrumAnalyzer::analyze(const float* stereo, int sampleRate) {
    for (int i = 0; i < kWindow; ++i)
        input_[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]) * window_[static_cast<size_t>(i)];
    fftwf_execute(plan_);
    const int bands = static_cast<int>(levels_.size());
    for (int band = 0; band < bands; ++band) {
        const double low = kLowHz * std::pow(kHighHz / kLowHz, static_cast<double>(band) / bands);
        const double high = kLowHz * std::pow(kHighHz / kLowHz, (band + 1.0) / bands);
        levels_[static_cast<size_t>(band)] = bandLevel(low, high, sampleRate);
    }
}

// The strongest bin in the band; a band narrower than a bin takes the bin
// under its centre. A full-scale sine peaks at kWindow / 4 through the window.
float SpectrumAnalyzer::bandLevel(double lowHz, double highHz, int sampleRate) const {
    const double binHz = static_cast<double>(sampleRate) / kWindow;
    const int last = kWindow / 2;
    if (lowHz >= sampleRate / 2.0) // above what the rate can carry
        return 0.0f;
    int from = static_cast<int>(std::ceil(lowHz / binHz));
    int to = static_cast<int>(std::floor(highHz / binHz));
    if (to < from)
        from = to = static_cast<int>(std::lround(std::sqrt(lowHz * highHz) / binHz));
    from = std::clamp(from, 1, last);
    to = std::clamp(to, 1, last);
    float strongest = 0.0f;
    for (int bin = from; bin <= to; ++bin)
        strongest = std::max(strongest, std::hypot(output_[bin][0], output_[bin][1]));
    const double db = 20.0 * std::log10(std::max(strongest / (kWindow / 4.0), 1e-9));
    return static_cast<float>(std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0));
}

} // namespace spectrum
