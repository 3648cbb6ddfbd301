/*
 * Checks which volume an eject picks: the first mounted one whose file system is a CD's, and one
 * per call. A scripted mount table stands in for the system, so the tests set the volumes, their
 * types and any query error, then read back what was ejected and logged. Ejecting removes the
 * volume from the script, which lets a later call reach the next one.
 */
#include "app/playback/media/RemovableMedia.h"

#include "app/playback/media/MountTable.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <vector>

using namespace quavera;

namespace {

// A nonzero error makes the query for this volume fail with that errno, whatever its type says.
struct Volume {
    QString mountPoint;
    QString type;
    int error = 0;
};

// A mount table that ejects by forgetting the volume, as the system would.
class ScriptedMountTable : public MountTable {
public:
    std::vector<Volume> volumes;
    QStringList ejected;

    QStringList mountedRemovableMedia() const override {
        QStringList points;
        for (const Volume& volume : volumes)
            points << volume.mountPoint;
        return points;
    }
    // A failing volume answers with its error and an empty type, and an unlisted mount point with
    // ENOENT.
    FileSystemRecord statfs(const QString& mountPoint) const override {
        for (const Volume& volume : volumes)
            if (volume.mountPoint == mountPoint)
                return {volume.error, volume.error ? QString() : volume.type};
        return {ENOENT, {}};
    }
    bool unmountAndEjectDeviceAtPath(const QString& mountPoint) override {
        ejected << mountPoint;
        std::erase_if(volumes, [&](const Volume& v) { return v.mountPoint == mountPoint; });
        return true;
    }
};

// The table and the log are declared ahead of media, which is built with a reference to one and a
// callback that fills the other.
class RemovableMediaTest : public ::testing::Test {
protected:
    ScriptedMountTable table;
    QStringList logged;
    RemovableMedia media{table, [this](const QString& line) { logged << line; }};
};

} // namespace

TEST_F(RemovableMediaTest, TwoCdsEjectOnlyTheFirstThenTheOther) {
    table.volumes = {{"/media/a", "iso9660"}, {"/media/b", "cd9660"}};
    media.eject();
    EXPECT_EQ(table.ejected, QStringList{"/media/a"});
    media.eject();
    EXPECT_EQ(table.ejected, (QStringList{"/media/a", "/media/b"}));
    // Both volumes are gone by now, so the third call finds nothing and the count stays at two.
    media.eject();
    EXPECT_EQ(table.ejected.size(), 2);
    EXPECT_TRUE(logged.isEmpty());
}

// The record of ejected volumes is not reset between the types, so an eject in one round would
// fail the later ones too. The last type shows that upper case does not match.
TEST_F(RemovableMediaTest, LoneVolumeOfAnotherTypeIsLeftAlone) {
    for (const char* type : {"vfat", "exfat", "hfsplus", "ISO9660"}) {
        SCOPED_TRACE(type);
        table.volumes = {{"/media/stick", QString::fromLatin1(type)}};
        media.eject();
        EXPECT_TRUE(table.ejected.isEmpty());
    }
}

// The first volume's error is logged, the vfat card is passed over, and the udf disc behind them
// is still ejected.
TEST_F(RemovableMediaTest, FailingQueryIsLoggedAndTheSearchGoesOn) {
    table.volumes = {{"/media/gone", "", EACCES}, {"/media/card", "vfat"}, {"/media/cd", "udf"}};
    media.eject();
    EXPECT_EQ(table.ejected, QStringList{"/media/cd"});
    EXPECT_EQ(logged, QStringList{"got error Permission denied\n"});
}

TEST_F(RemovableMediaTest, NothingMountedDoesNothing) {
    media.eject();
    EXPECT_TRUE(table.ejected.isEmpty());
    EXPECT_TRUE(logged.isEmpty());
}

// The name has to match exactly: other case, a trailing space or an empty name does not count as a
// CD.
TEST(CdFileSystem, NamesOfTheCdFileSystems) {
    struct Case {
        const char* name;
        bool cd;
    };
    for (const Case c :
         {Case{"cd9660", true}, Case{"iso9660", true}, Case{"udf", true}, Case{"CD9660", false},
          Case{"iso9660 ", false}, Case{"vfat", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemovableMedia::isCdFileSystem(QString::fromLatin1(c.name)), c.cd);
    }
}
