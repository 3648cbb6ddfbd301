#pragma once

#include <QStringList>

namespace quavera {

// What the command line asks: `quavera [--help | --version] [FILE|URI...]`.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    // Absolute local paths: relative paths resolved against the working directory, file:
    // URIs (as a desktop entry's %U passes them) turned into paths.
    QStringList files;
    QString problem; // why the line was refused
};

// arguments without the program name, and after Qt has taken its own options.
CommandLine parseCommandLine(const QStringList& arguments);

QString helpText();
QString versionText();

} // namespace quavera
