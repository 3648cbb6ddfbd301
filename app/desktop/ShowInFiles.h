#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace quavera {

// Starts a program without a shell; true when it started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

// Shows the file in the desktop's file manager, selected, through the file manager's
// org.freedesktop.FileManager1 ShowItems call on the session bus. Without a bus or a file
// manager that answers, opens the file's folder with xdg-open instead.
void showInFiles(const QString& path, const ProgramStarter& start = {});

} // namespace quavera
