#pragma once

#include "platform/core/AppBundle.h"

#include <QStringList>
#include <functional>

class QObject;

namespace quavera {

// Installs a skin: a folder <Name>.bundle whose Resources/ holds images that
// replace the application's own images of the same name and type. The
// application then restarts through its "relauncher.sh" resource.
class SkinInstaller {
public:
    // The image types a skin may carry, in the order they are copied.
    static const QStringList kImageTypes;

    explicit SkinInstaller(AppBundle bundle);

    void install(QObject* sender);
    // The skin's images at the top level of its Resources/: all tif, then all
    // png, then all tiff, each type by name.
    static QStringList skinImages(const QString& skinPath);
    bool showAlertToMakeSureToInstallNow();
    // The final alert, then the restart: the relauncher is started and the
    // application ends.
    void showAlertThatInstallIsFinished();

    // How the installer starts the relauncher and ends the application;
    // replaced in tests, which must not end.
    std::function<bool(const QString& program, const QStringList& arguments)> startRelauncher;
    std::function<void()> terminate;

private:
    // Copies each image over the application's image of the same name and
    // type; returns one line per image that could not be installed.
    QStringList copyImages(const QStringList& images) const;
    void showInstallFailed(const QStringList& failures) const;

    AppBundle bundle_;
};

} // namespace quavera
