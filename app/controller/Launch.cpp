/*
 * Starts the application and decides whether this process should run at all. Help and version
 * requests are answered first, then the command line is parsed, then a single-instance claim
 * either lets the start go on or ends it after offering the files to the running one. Only the
 * primary instance builds the interface, wakes the controller and enters the event loop. Files
 * from its own command line and files handed over later both reach the controller through
 * openFiles.
 */
#include "app/controller/Launch.h"

#include "app/controller/CommandLine.h"
#include "app/controller/Controller.h"
#include "app/controller/DesktopIntegration.h"
#include "app/controller/SignalQuit.h"
#include "app/desktop/SingleInstance.h"
#include "app/ui/MyWindow.h"
#include "platform/core/Defaults.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/widgets/ImageLookup.h"
#include "platform/widgets/QtDialogs.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace quavera {

namespace {

// --help and --version answer before anything needs a display.
std::optional<CommandLine::Action> earlyAnswer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // What follows "--" is not searched for options: "quavera -- --help" stops here and shows
        // no help.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return CommandLine::Action::ShowHelp;
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0)
            return CommandLine::Action::ShowVersion;
    }
    return std::nullopt;
}

int answer(CommandLine::Action action) {
    const QString text = action == CommandLine::Action::ShowHelp ? helpText() : versionText();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

} // namespace

// Returns 0 for help, version or files handed over, 2 for a refused command line, 1 when the
// running instance does not answer, and otherwise the event loop's result.
int NSApplicationMain(int argc, char** argv) {
    if (const auto action = earlyAnswer(argc, argv))
        return answer(*action);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quavera"));
    QApplication::setApplicationVersion(QStringLiteral(QUAVERA_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Quavera"));
    QApplication::setDesktopFileName(QStringLiteral("quavera"));

    // Read from QApplication, not argv, because Qt takes out the options it handles itself; mid(1)
    // drops the program name.
    const CommandLine line = parseCommandLine(QApplication::arguments().mid(1));
    if (line.action == CommandLine::Action::Refuse) {
        std::fprintf(stderr, "quavera: %s\nTry 'quavera --help'.\n", qPrintable(line.problem));
        return 2;
    }
    if (line.action != CommandLine::Action::Run)
        return answer(line.action);

    // Claimed before any window is built, so a start that only hands over its files shows nothing.
    SingleInstance instance;
    switch (instance.claim(line.files)) {
    case SingleInstance::Role::Primary:
        break;
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::NoAnswer:
        std::fputs("quavera: Quavera is running but did not answer; not starting another\n",
                   stderr);
        return 1;
    }

    QApplication::setWindowIcon(QIcon(imagePathForName(QStringLiteral("quavera")).isEmpty()
                                          ? QString()
                                          : imagePathForName(QStringLiteral("quavera"))));
    quitOnTerminationSignals();
    // Declared before the controller and so destroyed after it: the dialogs stay available for the
    // controller's whole life.
    QtDialogs panels;
    Dialogs::setStandard(&panels);

    Controller controller(Defaults::standardUserDefaults());
    buildInterface(controller);
    controller.awakeFromNib();
    NotificationCenter::defaultCenter().post(
        notifications::NSApplicationWillFinishLaunchingNotification);
    controller.showStartWindow();
    DesktopIntegration desktop(controller);
    // The handler holds desktop and controller by reference; both are locals that live until
    // exec() returns.
    QObject::connect(&instance, &SingleInstance::filesReceived, &controller,
                     [&](const QStringList& files) {
                         desktop.bringToFront();
                         controller.openFiles(files);
                     });
    controller.openFiles(line.files);
    return QApplication::exec();
}

} // namespace quavera
