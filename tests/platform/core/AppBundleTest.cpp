/*
 * Checks how AppBundle derives the container and resource folders from a bundle path, and that the
 * executable's path is absolute.
 */
#include "platform/core/AppBundle.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using quavera::AppBundle;

TEST(AppBundle, PluginFoldersLiveBesideTheBundle) {
    // The trailing slash must be dropped, or the container would come out as the bundle itself.
    const AppBundle bundle(QStringLiteral("/Users/Shared/Player/Quavera.app/"));
    EXPECT_EQ(bundle.bundlePath(), QStringLiteral("/Users/Shared/Player/Quavera.app"));
    EXPECT_EQ(bundle.containerPath(), QStringLiteral("/Users/Shared/Player"));
    EXPECT_EQ(bundle.resourcePath(), QStringLiteral("/Users/Shared/Player/Quavera.app/Resources"));
    // A bundle at the root keeps "/" as its container, not an empty path.
    EXPECT_EQ(AppBundle(QStringLiteral("/Quavera.app")).containerPath(), QStringLiteral("/"));
}

TEST(AppBundle, ExecutablePathComesFromTheProcessNotTheWorkingDirectory) {
    const QString exe = AppBundle::executablePath();
    EXPECT_TRUE(QFileInfo(exe).isAbsolute());
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
}
