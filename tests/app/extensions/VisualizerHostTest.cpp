#include "app/extensions/VisualizerHost.h"

#include "app/extensions/VisualizerView.h"
#include "tests/app/extensions/StandIn.h"
#include "tests/app/extensions/VisualizerWindow.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QMenu>
#include <cmath>
#include <dlfcn.h>

using namespace quavera;
using namespace quavera::test;

namespace {

struct ProbeCounts {
    // All counts stay at zero when the probe's code is not loaded.
    int loads = 0;
    int instances = 0;
    int destroyed = 0;
};

class VisualizerHostTest : public ::testing::Test {
protected:
    void SetUp() override { host.attach(&shown.window, shown.view); }

    ProbeCounts probeCounts(const QString& name) const {
        ProbeCounts counts;
        // Both markers are replaced by the name: "Probe" gives Visualizers/Probe.bundle/Probe.so.
        const QByteArray code =
            QFile::encodeName(stand.path(QStringLiteral("Visualizers/%1.bundle/%1.so").arg(name)));
        // With RTLD_NOLOAD a handle comes back only if the library is already in the process, so
        // asking for the counts never loads it. The dlclose below gives back the reference this
        // call took.
        void* handle = ::dlopen(code.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return counts;
        using Counts = void (*)(int*, int*, int*);
        reinterpret_cast<Counts>(::dlsym(handle, "probe_counts"))(&counts.loads, &counts.instances,
                                                                  &counts.destroyed);
        ::dlclose(handle);
        return counts;
    }
    QRgb centrePixel() const {
        const QImage& frame = host.view()->frame();
        // The 0 for a missing picture is fully transparent, so it equals neither the opaque red
        // nor the opaque blue the tests expect.
        return frame.isNull() ? 0 : frame.pixel(frame.width() / 2, frame.height() / 2);
    }

    StandInFolder stand;
    ScriptedDialogs dialogs;
    VisualizerWindow shown{200, 100};
    // Declared last and so destroyed first, while the window, the dialogs and the folder it was
    // set up with still exist.
    VisualizerHost host{AppBundle(stand.bundlePath())};
};

} // namespace

TEST(VisualizerPath, BesideTheApplication) {
    // The path is worked out from the application's path alone: the last part is replaced by the
    // Visualizers folder beside it.
    EXPECT_EQ(VisualizerHost::visualizerPath(AppBundle(QStringLiteral("/Applications/Quavera.app")),
                                             QStringLiteral("Spectrum")),
              QStringLiteral("/Applications/Visualizers/Spectrum.bundle"));
}

TEST_F(VisualizerHostTest, MissingBundleShowsTheWindowAndTheFirstAlert) {
    EXPECT_EQ(host.launchVisualizer(QStringLiteral("Spectrum")), VisualizerHost::Launch::NotFound);
    // The window is shown even though there is nothing to launch.
    EXPECT_TRUE(shown.window.isVisible());
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("Can't launch visualizer"));
    EXPECT_EQ(dialogs.alerts[0].informativeText, QStringLiteral("Visualizer not fount"));
    EXPECT_EQ(dialogs.alerts[0].buttons, QStringList{QStringLiteral("Close")});
}

TEST_F(VisualizerHostTest, BundlesThatDoNotLoadGiveTheSecondAlert) {
    struct Case {
        const char* name;
        std::function<void(const QString& bundle)> make;
    };
    const Case cases[] = {
        {"FolderWithNoCode", [](const QString& bundle) { QDir().mkpath(bundle); }},
        {"NotAFolder", [](const QString& bundle) { writeFile(bundle, "just a file"); }},
        {"CodeThatIsText",
         [](const QString& bundle) { writeFile(bundle + "/CodeThatIsText.so", "not an ELF"); }},
        {"OtherAbiVersion",
         [](const QString& bundle) {
             // QFile::copy does not create folders, so the bundle folder has to be there first.
             QDir().mkpath(bundle);
             QFile::copy(PROBE_VISUALIZER_V99, bundle + "/OtherAbiVersion.so");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        c.make(stand.path("Visualizers/" + name + ".bundle"));
        // Clearing the alerts and hiding the window makes the checks below speak for this launch
        // alone.
        dialogs.alerts.clear();
        shown.window.hide();
        EXPECT_EQ(host.launchVisualizer(name), VisualizerHost::Launch::CannotLoad);
        EXPECT_TRUE(shown.window.isVisible());
        ASSERT_EQ(dialogs.alerts.size(), 1u);
        EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("Cannot load visualizer"));
        EXPECT_EQ(dialogs.alerts[0].informativeText,
                  QStringLiteral("An unexpected error occured."));
        EXPECT_EQ(dialogs.alerts[0].buttons, QStringList{QStringLiteral("Close")});
        EXPECT_FALSE(host.view()->hasInstance());
    }
}

TEST_F(VisualizerHostTest, SecondLaunchLoadsTheCodeOnceAndMakesASecondInstance) {
    stand.addBundle("Visualizers", "Probe", PROBE_VISUALIZER);
    EXPECT_EQ(host.launchVisualizer("Probe"), VisualizerHost::Launch::Launched);
    EXPECT_EQ(host.launchVisualizer("Probe"), VisualizerHost::Launch::Launched);
    // The counts are read while the host still exists, so the instance in the window is not yet
    // destroyed.
    const ProbeCounts counts = probeCounts("Probe");
    EXPECT_EQ(counts.loads, 1);
    EXPECT_EQ(counts.instances, 2);
    EXPECT_EQ(counts.destroyed, 1); // the window shows the newer one
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(VisualizerHostTest, TheVisualizerHearsWhatThePlayerHandsIt) {
    stand.addBundle("Visualizers", "Probe", PROBE_VISUALIZER);
    ASSERT_EQ(host.launchVisualizer("Probe"), VisualizerHost::Launch::Launched);
    host.view()->renderFrame();
    // The probe paints opaque blue when it hears nothing, so this also proves that it drew at all.
    EXPECT_EQ(centrePixel(), qRgb(0, 0, 255)) << "silence before any sound source";

    // The probe turns red only for sound at 48000, so the next check covers the rate as well as
    // the samples.
    host.setRecentSamplesSource([](float* out, int frames, int* rate) {
        for (int i = 0; i < frames; ++i)
            out[2 * i] = out[2 * i + 1] = static_cast<float>(std::sin(i * 0.1));
        *rate = 48000;
        return frames;
    });
    host.view()->renderFrame();
    EXPECT_EQ(centrePixel(), qRgb(255, 0, 0));

    // A source that delivers fewer frames than asked leaves the rest silent.
    host.setRecentSamplesSource([](float*, int, int* rate) {
        *rate = 48000;
        // The buffer is left untouched and no frames are reported; blue then shows that the
        // earlier sine wave is not heard again.
        return 0;
    });
    host.view()->renderFrame();
    EXPECT_EQ(centrePixel(), qRgb(0, 0, 255));
}

TEST_F(VisualizerHostTest, MenuListsEachBundleByName) {
    stand.addBundle("Visualizers", "Probe", PROBE_VISUALIZER);
    // Qt menus read "&" as the mark of a shortcut letter, so this name tests that titleOf gives
    // back the plain one.
    stand.addBundle("Visualizers", "Bits & Pieces", PROBE_VISUALIZER);
    QDir().mkpath(stand.path("Visualizers/NotABundle"));
    // The suffix alone is not enough: an entry must also be a folder.
    writeFile(stand.path("Visualizers/File.bundle"), "a file, not a bundle");
    QMenu menu;
    QStringList launched;
    host.fillMenu(&menu, [&](QAction* item) { launched << VisualizerHost::titleOf(item); });
    QStringList titles;
    for (QAction* item : menu.actions())
        titles << VisualizerHost::titleOf(item);
    // Sorted by name, although Probe was added first.
    EXPECT_EQ(titles, (QStringList{"Bits & Pieces", "Probe"}));
    // Triggering the entry runs the callback as a click would, and the callback must receive the
    // very item that was chosen.
    menu.actions().first()->trigger();
    EXPECT_EQ(launched, QStringList{"Bits & Pieces"});
}
