/*
 * Finds visualizer bundles by name, loads their code and hands a working instance to the view,
 * which then owns it. Instances reach back through host_, a small table holding this object's
 * address and the static copyRecentSamples, which fetches sound from the source set by
 * setRecentSamplesSource. attach must come before launchVisualizer for anything to be shown. Menu
 * titles and bundle paths are built so that one can be turned back into the other.
 */
#include "app/extensions/VisualizerHost.h"

#include "app/extensions/VisualizerInstance.h"
#include "app/extensions/VisualizerView.h"
#include "platform/core/BundleCode.h"
#include "platform/core/Dialogs.h"
#include "platform/core/LocalizedString.h"

#include <QAction>
#include <QDir>
#include <QLayout>
#include <QMenu>
#include <algorithm>

namespace quavera {

namespace {
// The message is a format with the visualizer's name as its argument; the
// English text has no placeholder, a translation may.
QString formatWithName(QString format, const QString& name) {
    return format.replace(QStringLiteral("%@"), name);
}
} // namespace

// host_ keeps this object's address as its context, so the object has to stay where it is; the
// deleted copy operations see to that.
VisualizerHost::VisualizerHost(AppBundle bundle)
    : bundle_(std::move(bundle)), host_{QUAVERA_VISUALIZER_ABI_VERSION, this,
                                        &VisualizerHost::copyRecentSamples} {}

VisualizerHost::~VisualizerHost() {
    // Instances hold the host table; none may outlive it.
    if (view_)
        view_->clear();
}

VisualizerView* VisualizerHost::view() const {
    return view_;
}

void VisualizerHost::setRecentSamplesSource(RecentSamples source) {
    samples_ = std::move(source);
}

int VisualizerHost::copyRecentSamples(void* context, float* out, int frames, int* sampleRate) {
    const auto* host = static_cast<const VisualizerHost*>(context);
    // Set before the early return, so the caller reads a rate of 0 rather than leftover memory
    // when the request is refused.
    if (sampleRate)
        *sampleRate = 0;
    if (!out || frames <= 0)
        return 0;
    // The capped count is also what gets returned, so a caller must use the result and not the
    // number it asked for.
    frames = std::min(frames, QUAVERA_VISUALIZER_MAX_FRAMES);
    int rate = 0;
    // A source may deliver too little: with 512 frames asked and 500 copied, floats 1000 to 1023
    // are zeroed, two per frame, and 512 is still returned. With no source the whole buffer is
    // zeroed and the rate stays 0.
    const int copied = host->samples_ ? host->samples_(out, frames, &rate) : 0;
    // Whatever the source left unwritten is silence.
    std::fill(out + 2 * std::clamp(copied, 0, frames), out + 2 * frames, 0.0f);
    if (sampleRate)
        *sampleRate = rate;
    return frames;
}

void VisualizerHost::attach(QWidget* visWnd, QWidget* visView) {
    visWnd_ = visWnd;
    // visView becomes the Qt parent and so deletes the view; this class only watches it.
    view_ = new VisualizerView(visView);
    if (visView->layout())
        visView->layout()->addWidget(view_);
}

QString VisualizerHost::visualizerPath(const AppBundle& bundle, const QString& name) {
    // Plain concatenation, the name used verbatim.
    return bundle.containerPath() + QStringLiteral("/Visualizers") + QStringLiteral("/") + name +
           QStringLiteral(".bundle");
}

QString VisualizerHost::titleOf(const QAction* item) {
    // Undoes the doubling done in fillMenu: "Rock && Roll" reads "Rock & Roll" again, which is the
    // name visualizerPath needs.
    return item->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void VisualizerHost::fillMenu(QMenu* menu, const std::function<void(QAction*)>& action) const {
    const QDir folder(bundle_.containerPath() + QStringLiteral("/Visualizers"));
    const QFileInfoList bundles = folder.entryInfoList(
        {QStringLiteral("*.bundle")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& bundle : bundles) {
        // A single '&' would mark a shortcut key, not show.
        QAction* item =
            menu->addAction(bundle.completeBaseName().replace(u'&', QStringLiteral("&&")));
        // The lambda keeps its own copy of action, since the parameter is gone by the time the
        // item is clicked. Using item as the context ends the connection together with the item.
        QObject::connect(item, &QAction::triggered, item, [item, action] { action(item); });
    }
}

void VisualizerHost::alert(const char* title, const QString& message) const {
    AlertRequest request;
    request.messageText = localizedString(QString::fromLatin1(title));
    request.informativeText = message;
    request.buttons = {localizedString(QStringLiteral("Close"))};
    Dialogs::shared().runAlert(request);
}

VisualizerHost::Launch VisualizerHost::launchVisualizer(const QString& name) {
    const QString path = visualizerPath(bundle_, name);
    // The window comes forward first, so it stays open when the launch fails.
    if (visWnd_) {
        visWnd_->show();
        visWnd_->raise();
        visWnd_->activateWindow();
    }
    if (!QFileInfo::exists(path)) {
        alert("Can't launch visualizer",
              formatWithName(localizedString(QStringLiteral("Visualizer not fount")), name));
        return Launch::NotFound;
    }
    QString why;
    const quavera_visualizer_class* cls = nullptr;
    if (void* code = loadBundleCode(path, &why))
        cls = visualizerClassOf(code, &why);
    std::unique_ptr<VisualizerInstance> instance;
    // These values stand unless the instance writes others in loadUI. A width or height of 0 makes
    // the view keep its present preferred size.
    quavera_visualizer_ui ui{33, 0, 0};
    if (cls) {
        instance = VisualizerInstance::create(*cls, host_);
        // Set ahead of the test below, which uses it only when create returned nothing.
        why = QStringLiteral("it made no instance");
    }
    if (!instance || !instance->loadUI(ui)) {
        // The exact reason goes to the log, while the user gets a general message. An instance
        // that refused to show is destroyed on return.
        qWarning("Cannot load visualizer %s: %s", qUtf8Printable(path),
                 qUtf8Printable(instance ? QStringLiteral("it refused to show") : why));
        alert("Cannot load visualizer",
              localizedString(QStringLiteral("An unexpected error occured.")));
        return Launch::CannotLoad;
    }
    if (view_)
        view_->showInstance(std::move(instance), ui);
    return Launch::Launched;
}

} // namespace quavera
