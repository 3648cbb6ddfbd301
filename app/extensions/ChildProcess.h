#pragma once

#include <QString>
#include <QStringList>

namespace quavera {

struct ChildResult {
    bool succeeded = false; // started, ran and exited with status 0
    QString errorText;      // why not, from the child's error output when it has one
};

// Runs a program directly (no shell) and waits for it to end.
ChildResult runAndWait(const QString& program, const QStringList& arguments);

// Starts a program directly (no shell) in a session of its own and does not
// wait: it goes on after this process ends. False when it cannot be started.
bool spawnDetached(const QString& program, const QStringList& arguments);

// A running process's start time in clock ticks since boot (field 22 of
// /proc/PID/stat): with the id it names one process even after the id is
// reused. Empty when the process cannot be read.
QString processStartTime(qint64 pid);

} // namespace quavera
