/*
 * Checks how mount table text is parsed, how a device is judged removable, and how volumes are
 * queried and unmounted. The parser tests need only strings. The removable tests build a small
 * mountinfo file and a sysfs tree in a temporary folder and hand both paths to LinuxMountTable.
 * The last two tests build the table without paths and ask the running kernel; the unmounting one
 * is skipped where private mounts are not available.
 */
#include "app/playback/media/LinuxMountTable.h"

#include "app/playback/media/MountInfo.h"
#include "app/playback/media/VolumeEjector.h"
#include "tests/support/PrivateMounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace quavera;

namespace {

// Five mounts and one line that is none, placed in the middle so that parsing has to carry on
// after it. The lines hold no, one or two optional tags before the lone dash, and \040 is the
// octal escape for a space.
const QByteArray kMountInfo =
    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "61 28 11:0 / /media/me/AUDIO\\040CD rw,nosuid master:7 shared:9 - iso9660 /dev/sr0 ro\n"
    "this line is not a mount\n"
    "62 28 8:17 / /media/me/STICK rw - vfat /dev/sdb1 rw\n"
    "63 28 8:1 / /home rw - ext4 /dev/sda1 rw\n";

// A failed ASSERT returns from this helper alone; the calling test or SetUp carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// sysfs as the kernel lays it out: dev/block/M:m links to the device's folder,
// a partition's folder sits inside its disk's.
class FakeSystem : public ::testing::Test {
protected:
    // The drives sr0 and sdb carry the flag 1, sda and vda carry 0, and the partitions have no
    // flag file. The proc mount's 0:21 gets no device at all.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeFile(path("mountinfo"), kMountInfo);
        addDevice("11:0", "devices/ata2/block/sr0", "1");
        addDevice("8:16", "devices/usb1/block/sdb", "1");
        addDevice("8:17", "devices/usb1/block/sdb/sdb1", nullptr);
        addDevice("8:0", "devices/ata1/block/sda", "0");
        addDevice("8:1", "devices/ata1/block/sda/sda1", nullptr);
        addDevice("254:0", "devices/virtio/block/vda", "0");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A null removable leaves the flag file out, as for a partition, whose answer must then come
    // from the folder above.
    void addDevice(const char* number, const char* folder, const char* removable) {
        const QString target = path(QStringLiteral("sys/") + QLatin1String(folder));
        QDir().mkpath(target);
        if (removable)
            writeFile(target + QStringLiteral("/removable"), QByteArray(removable) + "\n");
        QDir().mkpath(path(QStringLiteral("sys/dev/block")));
        // The first argument is what the link points at, the second the link's own name; its
        // parent folder has to exist beforehand.
        QFile::link(target, path(QStringLiteral("sys/dev/block/") + QLatin1String(number)));
    }

    QTemporaryDir dir;
};

} // namespace

TEST(MountInfo, ParsesFieldsEscapesAndOptionalTags) {
    const std::vector<MountEntry> entries = parseMountInfo(kMountInfo);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2].mountPoint, QStringLiteral("/media/me/AUDIO CD"));
    EXPECT_EQ(entries[2].fsType, QStringLiteral("iso9660"));
    EXPECT_EQ(entries[2].source, QStringLiteral("/dev/sr0"));
    EXPECT_EQ(entries[2].major, 11u);
    EXPECT_EQ(entries[2].minor, 0u);
    EXPECT_EQ(entries[1].fsType, QStringLiteral("proc"));
}

// A line is refused when the source is missing after the type, when the device numbers are not
// numbers, or when no lone dash ends the optional tags. A backslash followed by three octal digits
// is decoded, so \134 gives a backslash; one with fewer digits, or at the end of the path, stays
// as written.
TEST(MountInfo, MalformedLinesAndOddEscapes) {
    struct Case {
        const char* line;
        const char* mountPoint; // nullptr: the line is refused
    };
    for (const Case c : {
             Case{"", nullptr},
             Case{"1 2 3:4 / /x rw - ext4", nullptr},
             Case{"1 2 x:y / /x rw - ext4 /dev/a rw", nullptr},
             Case{"1 2 3:4 / /x rw shared:1 ext4 /dev/a rw", nullptr},
             Case{"- - - - - - - - - -", nullptr},
             Case{"1 2 3:4 / /a\\134b rw - ext4 /dev/a rw", "/a\\b"},
             Case{"1 2 3:4 / /odd\\7 rw - ext4 /dev/a rw", "/odd\\7"},
             Case{"1 2 3:4 / /end\\ rw - ext4 /dev/a rw", "/end\\"},
         }) {
        SCOPED_TRACE(c.line);
        const auto entries = parseMountInfo(QByteArray(c.line));
        if (!c.mountPoint) {
            EXPECT_TRUE(entries.empty());
            // A refused line gives no entry, so front() below must not be reached.
            continue;
        }
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries.front().mountPoint, QString::fromLatin1(c.mountPoint));
    }
}

// The CD is removable by its own flag and the stick by that of its disk. The root, proc and home
// mounts drop out, and the order is that of the lines in the file.
TEST_F(FakeSystem, RemovableVolumesInTheTablesOrder) {
    const LinuxMountTable table(path("mountinfo"), path("sys"));
    EXPECT_EQ(table.mountedRemovableMedia(),
              (QStringList{"/media/me/AUDIO CD", "/media/me/STICK"}));
}

// 8:17 is sdb1 inside sdb, flag 1; 8:1 is sda1 inside sda, flag 0. A number without a link under
// dev/block counts as not removable.
TEST_F(FakeSystem, PartitionTakesItsDisksFlag) {
    const LinuxMountTable table(path("mountinfo"), path("sys"));
    EXPECT_TRUE(table.isRemovable(8, 17));
    EXPECT_FALSE(table.isRemovable(8, 1));
    EXPECT_FALSE(table.isRemovable(0, 21));
    EXPECT_FALSE(table.isRemovable(9, 9)); // no such device
}

TEST(LinuxMountTable, StatfsNamesTheFileSystemOrGivesTheError) {
    const LinuxMountTable table;
    const FileSystemRecord proc = table.statfs(QStringLiteral("/proc"));
    EXPECT_EQ(proc.error, 0);
    EXPECT_EQ(proc.typeName, QStringLiteral("proc"));
    const FileSystemRecord missing = table.statfs(QStringLiteral("/no/such/volume"));
    // A failed query gives the errno value in the record.
    EXPECT_EQ(missing.error, ENOENT);
}

TEST(LinuxMountTable, UnmountsThroughTheKernelWithoutUDisks) {
    if (!test::hasPrivateMounts())
        GTEST_SKIP() << "needs a private mount namespace (run as root)";
    QTemporaryDir dir;
    ASSERT_TRUE(test::mountScratch(dir.path()));
    // Reads the kernel's table anew on each call, so the same check serves before and after the
    // unmount.
    const auto mounted = [&] {
        for (const MountEntry& entry : readMountInfo())
            if (entry.mountPoint == dir.path())
                return true;
        return false;
    };
    ASSERT_TRUE(mounted());
    LinuxMountTable table;
    EXPECT_EQ(table.statfs(dir.path()).typeName, QStringLiteral("tmpfs"));
    EXPECT_TRUE(table.unmountAndEjectDeviceAtPath(dir.path()));
    EXPECT_FALSE(mounted());
    // Nothing is mounted there any more, so a second try has to report failure.
    EXPECT_FALSE(table.unmountAndEjectDeviceAtPath(dir.path()));
}
