/*
 * Turns the program's arguments into an action, a list of file paths and, when refused, the
 * reason. parseCommandLine reads from left to right and stops at the first help, version, unknown
 * option or refused file, so the earliest of these decides. Other arguments go through addFile,
 * which does not check that the file exists.
 */
#include "app/controller/CommandLine.h"

#include <QDir>
#include <QUrl>

namespace quavera {

namespace {
// A file named by a URI the player can reach, or by a path.
bool addFile(const QString& argument, CommandLine& line) {
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QUrl url(argument);
        if (url.host() == QLatin1String("localhost"))
            url.setHost(QString());
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) {
            line.problem = QStringLiteral("not a local file: ") + argument;
            return false;
        }
        line.files << QDir::cleanPath(url.toLocalFile());
        return true;
    }
    if (argument.contains(QLatin1String("://"))) {
        line.problem = QStringLiteral("only local files can be played: ") + argument;
        return false;
    }
    // An absolute path is kept as it is; ../b.mp3 given in /m/x becomes /m/b.mp3.
    line.files << QDir::cleanPath(QDir::current().absoluteFilePath(argument));
    return true;
}
} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // A lone dash is one character long and counts as a file name. After -- so does -a.mp3,
        // which would otherwise be an unknown option.
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                line.action = CommandLine::Action::ShowHelp;
                return line;
            } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
                line.action = CommandLine::Action::ShowVersion;
                return line;
            } else {
                line.action = CommandLine::Action::Refuse;
                line.problem = QStringLiteral("unknown option ") + argument;
                return line;
            }
            continue;
        }
        if (!addFile(argument, line)) {
            // addFile has already set the problem text.
            line.action = CommandLine::Action::Refuse;
            return line;
        }
    }
    return line;
}

QString helpText() {
    return QStringLiteral(
        "Usage: quavera [OPTION] [FILE...]\n"
        "Play the songs and playlists of an iTunes music library.\n"
        "\n"
        "Files given (paths or file: URIs) are played one after another. When Quavera\n"
        "already runs, the files go to the running Quavera, which comes to the front.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "The library file and other preferences are set in Quavera's Preferences window.\n");
}

QString versionText() {
    // QUAVERA_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("Quavera " QUAVERA_VERSION "\n");
}

} // namespace quavera
