/*
 * Has sox make a short tune, plays it through the audio engine without a sound device, and lets
 * the real Spectrum bundle draw what was played. The host's sample hook joins the two sides: it
 * copies recent samples from the null output and reports the movie's rate. Pictures are collected
 * while the event loop runs and are judged only after playback has stopped.
 */
#include "app/extensions/ChildProcess.h"
#include "app/extensions/VisualizerHost.h"
#include "app/extensions/VisualizerView.h"
#include "platform/audio/Movie.h"
#include "platform/audio/NullOutput.h"
#include "tests/app/extensions/VisualizerWindow.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quavera;

namespace {

// A plucked tune of eight two-note steps, played three times.
QString makeSong(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("tune.flac"));
    QStringList arguments = {"-n", "-r", "44100", "-c", "2", path};
    const char* steps[][2] = {{"C3", "G4"}, {"E3", "C5"}, {"G3", "E5"}, {"C4", "G5"},
                              {"A2", "A4"}, {"E3", "C5"}, {"A3", "E5"}, {"C4", "A5"}};
    for (const auto& step : steps) {
        // Six arguments are there before the first step, so a larger count means an earlier step
        // needs the ":" that separates sox effect chains.
        if (arguments.size() > 6)
            arguments << ":";
        arguments << "synth"
                  << "0.3"
                  << "pluck" << step[0] << "pluck" << step[1];
    }
    arguments << "repeat"
              << "2";
    // An empty path tells the caller that sox failed or could not be run.
    return runAndWait(QStringLiteral("sox"), arguments).succeeded ? path : QString();
}

} // namespace

// The audio engine plays a song into its null output; the engine's copy of
// what it played feeds the Spectrum bundle through the host's sample hook.
TEST(SpectrumVisualizer, FollowsASongTheAudioEnginePlays) {
    QTemporaryDir dir;
    const QString song = makeSong(dir);
    ASSERT_FALSE(song.isEmpty()) << "sox could not make the song";
    // Declared before the movie and the host, so it outlives both: the movie plays into it and the
    // sample hook refers to it.
    NullOutput output;
    std::unique_ptr<Movie> movie = Movie::open(song.toStdString(), output);
    ASSERT_TRUE(movie);

    test::ScriptedDialogs dialogs;
    test::VisualizerWindow shown(640, 320);
    VisualizerHost host(AppBundle::mainBundle());
    host.attach(&shown.window, shown.view);
    host.setRecentSamplesSource([&](float* out, int frames, int* sampleRate) {
        *sampleRate = movie->outputFormat().sampleRate;
        return output.copyRecentSamples(out, frames);
    });
    ASSERT_EQ(host.launchVisualizer(QStringLiteral("Spectrum")), VisualizerHost::Launch::Launched);

    movie->start();
    QList<QImage> frames;
    // Twelve pictures at 100 ms spacing cover about 1.2 seconds of playing.
    for (int i = 0; i < 12; ++i) {
        QTest::qWait(100); // the view draws on its own timer meanwhile
        frames << host.view()->frame();
    }
    QDir().mkpath(QStringLiteral(QUAVERA_SCREENSHOT_DIR));
    shown.window.grab().save(QStringLiteral(QUAVERA_SCREENSHOT_DIR "/spectrum-playing-song.png"));
    movie->stop();

    int loudest = 0;
    // The best frame decides, since a single picture may fall into a quiet moment.
    for (const QImage& frame : frames)
        loudest = std::max(loudest, test::spectrumBarPixels(frame, frame.height() * 3 / 4));
    EXPECT_GT(loudest, 0) << "no bar rose while the song played";
    EXPECT_NE(frames.first(), frames.last()) << "the picture did not follow the song";
}
