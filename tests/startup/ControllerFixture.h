#pragma once

#include "app/startup/Controller.h"
#include "platform/core/Defaults.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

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

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<Controller> controller;
};

} // namespace quavera::test
