#pragma once

#include "app/controller/Controller.h"
#include "platform/core/Defaults.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quavera::test {

// Runs the event loop until the controller's library load has been handed over; fails the
// test when it has not arrived within a minute.
void waitForLibrary(Controller& controller);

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
    // controller and lets launching finish, which loads the library, and waits for it.
    void launchWithLibrary(const std::string& xml);
    // Lets launching finish and waits for the library it loads.
    void finishLaunching();
    void waitForLibrary() { test::waitForLibrary(*controller); }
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

// Runs the event loop until done() holds, at most ms milliseconds; whether it held.
bool eventually(const std::function<bool()>& done, int ms = 10000);

} // namespace quavera::test
