/*
 * Tests the Spectrum visualizer in three layers: the analyzer that turns samples into band levels,
 * the painter that turns levels into falling bars, and the whole bundle drawing in a window.
 * Generated sine tones serve as input, so the expected band and level can be worked out
 * independently. The window test draws its frames by direct calls and advances the sound by a
 * fixed step at each request, so its input does not depend on the clock.
 */
#include "app/extensions/VisualizerHost.h"
#include "app/extensions/VisualizerView.h"
#include "tests/app/extensions/VisualizerWindow.h"
#include "tests/support/ScriptedDialogs.h"
#include "visualizers/Spectrum/SpectrumAnalyzer.h"
#include "visualizers/Spectrum/SpectrumPainter.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace quavera;
using spectrum::SpectrumAnalyzer;

namespace {

constexpr int kBands = 48;

struct Tone {
    double hz;
    double amplitude;
};

// `frames` stereo frames of the sum of the tones, ending at sample `end`.
std::vector<float> tones(const std::vector<Tone>& parts, int frames, int rate, long end = 0) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    // The phase follows the absolute sample number, from end - frames to end - 1. Calls with a
    // growing end therefore continue the same wave, and overlapping stretches agree.
    for (int i = 0; i < frames; ++i) {
        double value = 0;
        for (const Tone& tone : parts)
            value += tone.amplitude * std::sin(2 * M_PI * tone.hz * (end - frames + i) / rate);
        // Both channels carry the same value, interleaved left and right.
        out[2 * static_cast<size_t>(i)] = out[2 * static_cast<size_t>(i) + 1] =
            static_cast<float>(value);
    }
    return out;
}

int bandOf(double hz) {
    // Bands are equally wide on a logarithmic scale. For the last one the exponent is 48 / 48 = 1,
    // so its upper edge is exactly kHighHz.
    for (int band = 0; band < kBands; ++band) {
        const double upper =
            SpectrumAnalyzer::kLowHz *
            std::pow(SpectrumAnalyzer::kHighHz / SpectrumAnalyzer::kLowHz, (band + 1.0) / kBands);
        if (hz < upper)
            return band;
    }
    // A frequency at or above the top edge is counted in the last band.
    return kBands - 1;
}

} // namespace

TEST(SpectrumAnalyzer, ToneShowsInItsBandAndNowhereFar) {
    struct Case {
        const char* name;
        Tone tone;
        int rate;
    };
    for (const Case& c :
         {Case{"A440", {440, 1.0}, 44100}, Case{"1kHz at -12 dB", {1000, 0.25}, 48000},
          Case{"60 Hz hum", {60, 0.5}, 44100}, Case{"8 kHz", {8000, 0.5}, 44100}}) {
        SCOPED_TRACE(c.name);
        SpectrumAnalyzer analyzer(kBands);
        // The temporary vector lives until the end of this statement, so its data stays valid
        // during the call.
        analyzer.analyze(tones({c.tone}, SpectrumAnalyzer::kWindow, c.rate).data(), c.rate);
        const std::vector<float>& levels = analyzer.levels();
        const int band = bandOf(c.tone.hz);
        // Levels map -70 dB to 0 and 0 dB to 1. An amplitude of 0.25 is about -12.04 dB, so the
        // expected level is 57.96 / 70, about 0.83.
        const double expected = (20 * std::log10(c.tone.amplitude) + 70) / 70;
        EXPECT_NEAR(levels[band], expected, 0.03);
        // Far: more than eight bins and half an octave away, past the window's leakage.
        const double binHz = static_cast<double>(c.rate) / SpectrumAnalyzer::kWindow;
        for (int other = 0; other < kBands; ++other) {
            const double centre = SpectrumAnalyzer::bandCentre(other, kBands);
            // Both limits are needed: the distance in bins matters for low tones, where bands lie
            // close together, and the ratio for high ones. For 8 kHz the ratio leaves out centres
            // from about 5333 to 12000 Hz.
            const bool far = std::abs(centre - c.tone.hz) > 8 * binHz &&
                             (centre > 1.5 * c.tone.hz || centre < c.tone.hz / 1.5);
            if (far) {
                // On the same scale 0.2 stands for -56 dB.
                EXPECT_LT(levels[other], 0.2f) << "band " << other << " at " << centre << " Hz";
            }
        }
    }
}

TEST(SpectrumAnalyzer, SilenceAndBandsAboveTheRateShowNothing) {
    SpectrumAnalyzer analyzer(kBands);
    // Without tones all samples are zero. The levels must be exactly 0, so the logarithm of zero
    // has to be caught.
    analyzer.analyze(tones({}, SpectrumAnalyzer::kWindow, 44100).data(), 44100);
    for (float level : analyzer.levels())
        EXPECT_EQ(level, 0.0f);
    // At 16 kHz the highest bands lie above the 8 kHz the rate can carry.
    analyzer.analyze(tones({{7000, 1.0}}, SpectrumAnalyzer::kWindow, 16000).data(), 16000);
    // The tone is at full strength and close below the limit, so a top band that borrowed from the
    // nearest valid bins would show it.
    EXPECT_EQ(analyzer.levels().back(), 0.0f);
}

TEST(SpectrumPainter, BarsRiseAtOnceAndSinkSlowlyUnderTheirPeaks) {
    spectrum::SpectrumPainter painter(2);
    painter.follow({1.0f, 0.5f});
    EXPECT_EQ(painter.bars(), (std::vector<float>{1.0f, 0.5f}));
    painter.follow({0.0f, 0.0f});
    // One silent step may take less than a tenth off a full bar.
    EXPECT_GT(painter.bars()[0], 0.9f);
    for (int frame = 0; frame < 100; ++frame)
        painter.follow({0.0f, 0.0f});
    // Exactly 0 is expected, so the fall has to reach the floor and stop there instead of only
    // approaching it.
    EXPECT_EQ(painter.bars()[0], 0.0f);
}

TEST(SpectrumPainter, DrawsWithinTheGivenStride) {
    spectrum::SpectrumPainter painter(kBands);
    painter.follow(std::vector<float>(kBands, 1.0f));
    const int width = 101;
    const int stride = 128;
    // Each row has 101 visible pixels and 27 of padding; the fill pattern reveals any write into
    // the padding.
    std::vector<uint32_t> pixels(static_cast<size_t>(stride) * 40, 0x12345678u);
    painter.paint(pixels.data(), width, 40, stride);
    for (int y = 0; y < 40; ++y)
        for (int x = width; x < stride; ++x)
            ASSERT_EQ(pixels[static_cast<size_t>(y * stride + x)], 0x12345678u);
    painter.paint(pixels.data(), 0, 0, 0); // nothing to draw, nothing touched
}

// The real bundle in the window, driven through the host's sample hook by a
// chord, as the player will drive it; the picture is kept for a person to see.
TEST(SpectrumVisualizer, DrawsTheSoundItIsHanded) {
    test::ScriptedDialogs dialogs;
    test::VisualizerWindow shown(640, 320);
    VisualizerHost host(AppBundle::mainBundle());
    host.attach(&shown.window, shown.view);
    const int rate = 44100;
    long played = 0;
    host.setRecentSamplesSource([&](float* out, int frames, int* sampleRate) {
        // Each request moves the sound on by 44100 / 30 = 1470 samples, a thirtieth of a second.
        played += rate / 30;
        const std::vector<float> chord =
            tones({{110, 0.3}, {440, 0.5}, {1320, 0.2}, {5000, 0.05}}, frames, rate, played);
        std::copy(chord.begin(), chord.end(), out);
        *sampleRate = rate;
        return frames;
    });
    ASSERT_EQ(host.launchVisualizer(QStringLiteral("Spectrum")), VisualizerHost::Launch::Launched)
        << "alerts: " << dialogs.alerts.size();
    // Several frames are drawn directly, without waiting for the view's timer.
    for (int frame = 0; frame < 10; ++frame)
        host.view()->renderFrame();

    const QImage frame = host.view()->frame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(test::spectrumBarPixels(frame, frame.height() / 2), 0);

    QDir().mkpath(QStringLiteral(QUAVERA_SCREENSHOT_DIR));
    shown.window.grab().save(
        QStringLiteral(QUAVERA_SCREENSHOT_DIR "/spectrum-generated-chord.png"));

    // An empty function takes the source away, so the visualizer gets silence, and the hundred
    // frames that follow give the bars time to sink.
    host.setRecentSamplesSource({});
    for (int frame = 0; frame < 100; ++frame)
        host.view()->renderFrame();
    const QImage quiet = host.view()->frame();
    EXPECT_EQ(test::spectrumBarPixels(quiet, quiet.height() / 2), 0) << "a bar stands in silence";
}
