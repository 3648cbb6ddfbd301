#pragma once

#include <QString>

namespace quavera {

// The application bundle: a folder "Quavera.app" holding the executable and
// Resources/, with the plug-in folders Decoders/ and Visualizers/ beside it.
class AppBundle {
public:
    explicit AppBundle(QString bundlePath);

    // The running application's bundle, found from /proc/self/exe (never from
    // the working directory). QUAVERA_BUNDLE overrides it for tests.
    static const AppBundle& mainBundle();
    static QString executablePath();

    const QString& bundlePath() const { return bundlePath_; }
    QString resourcePath() const;
    // The folder that holds the bundle, where the plug-in folders live.
    QString containerPath() const;

private:
    QString bundlePath_;
};

} // namespace quavera
