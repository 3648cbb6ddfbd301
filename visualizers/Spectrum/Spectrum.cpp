// The principal class of the Spectrum bundle.
#include "abi/VisualizerPluginAbi.h"
#include "visualizers/Spectrum/SpectrumAnalyzer.h"
#include "visualizers/Spectrum/SpectrumPainter.h"

#include <new>
#include <vector>

namespace {
constexpr int kBands = 48;
constexpr int kFallbackRate = 44100;
} // namespace

struct quavera_visualizer {
    explicit quavera_visualizer(const quavera_visualizer_host* h) : host(h) {}

    // Borrowed, not freed here; it must outlive this object because render calls through it.
    const quavera_visualizer_host* host;
    spectrum::SpectrumAnalyzer analyzer{kBands};
    spectrum::SpectrumPainter painter{kBands};
    // Two floats per frame, interleaved left and right, allocated once and reused by each render.
    std::vector<float> samples = std::vector<float>(2 * spectrum::SpectrumAnalyzer::kWindow);
};

namespace {

quavera_visualizer* create(const quavera_visualizer_host* host) {
    // The version is compared before copy_recent_samples is read, as the struct's layout depends
    // on it. render later calls that pointer without checking again.
    if (!host || host->abi_version != QUAVERA_VISUALIZER_ABI_VERSION || !host->copy_recent_samples)
        return nullptr;
    return new (std::nothrow) quavera_visualizer(host);
}

int loadUI(quavera_visualizer*, quavera_visualizer_ui* ui) {
    // The painter counts frames, not time, so this sets its speed: a 20-frame peak hold lasts
    // about 0.66 s at 33 ms.
    ui->frame_interval_ms = 33;
    ui->width = 640;
    ui->height = 320;
    return 0;
}

void render(quavera_visualizer* v, uint32_t* pixels, int width, int height, int stride) {
    // Stays 0 if the host reports no rate, and kFallbackRate then applies.
    int rate = 0;
    v->host->copy_recent_samples(v->host->context, v->samples.data(),
                                 spectrum::SpectrumAnalyzer::kWindow, &rate);
    v->analyzer.analyze(v->samples.data(), rate > 0 ? rate : kFallbackRate);
    v->painter.follow(v->analyzer.levels());
    v->painter.paint(pixels, width, height, stride);
}

void destroy(quavera_visualizer* v) {
    delete v;
}

const quavera_visualizer_class spectrumClass = {
    QUAVERA_VISUALIZER_ABI_VERSION, "Spectrum", create, loadUI, render, destroy,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const quavera_visualizer_class*
quavera_visualizer_principal_class(void) {
    return &spectrumClass;
}
