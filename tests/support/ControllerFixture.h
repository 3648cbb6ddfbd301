#pragma once

#include "app/controller/Controller.h"
#include "platform/core/Defaults.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quavera::test {

// A controller woken on a freshly built interface, with its own defaults file
// and scripted dialogs.
class ControllerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds and wakes a controller on the current defaults file.
    void start();
    QString defaultsPath() const { return dir.filePath(QStringLiteral("defaults.conf")); }
    // Writes xml as the library file, stores its path as the library preference, starts the
    // controller and lets launching finish, which loads the library.
    void launchWithLibrary(const std::string& xml);
    // Ends the controller as quitting does and starts a new one on the same folder, defaults
    // and library store, letting launching finish.
    void restart();
    void stop();
    QString libraryPath() const { return dir.filePath(QStringLiteral("Library.xml")); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<Controller> controller;
};

} // namespace quavera::test
