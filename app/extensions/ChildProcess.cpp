/*
 * Starts other programs in two ways and identifies running ones. runAndWait blocks until the
 * program ends and turns its outcome into a result with an error text; spawnDetached returns after
 * the launch and leaves the program to itself. processStartTime reads /proc, so that a pid can be
 * told from a later process that was given the same number.
 */
#include "app/extensions/ChildProcess.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <spawn.h>
#include <vector>

extern char** environ;

namespace quavera {

QString processStartTime(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    // The command name in parentheses may itself hold spaces or parentheses.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    // The +2 skips the parenthesis and the space, so index 0 holds field 3 and field 22 is at
    // index 19. An empty string means the process or the field was not found.
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    // Fields after the name start at field 3.
    constexpr qsizetype startTimeField = 22 - 3;
    if (fields.size() <= startTimeField)
        return {};
    return QString::fromLatin1(fields[startTimeField]);
}

ChildResult runAndWait(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A program that reads its input sees the end of file at once instead of waiting for input
    // nobody will send.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // -1 sets no time limit here or below, so a program that never ends blocks the calling thread
    // for good.
    if (!process.waitForStarted(-1))
        return {false, process.errorString()};
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {true, {}};
    // The program's own words come first as the reason; the general texts below serve only when it
    // wrote nothing to standard error.
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (!said.isEmpty())
        return {false, said};
    if (process.exitStatus() == QProcess::CrashExit)
        return {false, QStringLiteral("%1 crashed").arg(program)};
    return {false, QStringLiteral("%1 exited with status %2").arg(program).arg(process.exitCode())};
}

bool spawnDetached(const QString& program, const QStringList& arguments) {
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    // argv only points into storage, which must stay alive and unchanged until posix_spawn
    // returns. The closing null pointer marks the end of the list.
    for (QByteArray& bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session, so the end of this process's terminal or group leaves it
    // running; default signal handling whatever this process changed.
    sigset_t none;
    sigset_t reset;
    sigemptyset(&none);
    sigemptyset(&reset);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGCHLD})
        sigaddset(&reset, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &reset);
    // The mask and default signals set above take effect only through their flags here.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program has to be a path to the executable.
    const int failed = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return failed == 0;
}

} // namespace quavera
