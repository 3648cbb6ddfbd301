#include "app/controller/Launch.h"

#include "app/controller/Controller.h"
#include "app/controller/DesktopIntegration.h"
#include "app/controller/SignalQuit.h"
#include "app/ui/MyWindow.h"
#include "platform/core/Defaults.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/widgets/ImageLookup.h"
#include "platform/widgets/QtDialogs.h"

#include <QApplication>

namespace quavera {

int NSApplicationMain(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quavera"));
    QApplication::setOrganizationName(QStringLiteral("Quavera"));
    QApplication::setDesktopFileName(QStringLiteral("quavera"));
    QApplication::setWindowIcon(QIcon(imagePathForName(QStringLiteral("quavera")).isEmpty()
                                          ? QString()
                                          : imagePathForName(QStringLiteral("quavera"))));
    quitOnTerminationSignals();
    QtDialogs panels;
    Dialogs::setStandard(&panels);

    Controller controller(Defaults::standardUserDefaults());
    buildInterface(controller);
    controller.awakeFromNib();
    NotificationCenter::defaultCenter().post(
        notifications::NSApplicationWillFinishLaunchingNotification);
    controller.mainWindow->show();
    DesktopIntegration desktop(controller);
    return QApplication::exec();
}

} // namespace quavera
