#include "app/extensions/SkinInstaller.h"

#include "app/extensions/ChildProcess.h"
#include "tests/app/extensions/StandIn.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTest>
#include <sstream>
#include <unistd.h>

using namespace quavera;
using namespace quavera::test;

namespace {

// Field 22 of /proc/self/stat, counted after the parenthesized command name.
QByteArray startTimeOfThisProcess() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // The command name may itself hold blanks and parentheses, so the line is cut after the last
    // closing one.
    const QByteArray line = stat.readAll();
    std::istringstream fields(line.mid(line.lastIndexOf(')') + 1).toStdString());
    std::string field;
    // The first field after the name is number 3, so twenty reads leave number 22, the start time,
    // in the string.
    for (int number = 3; number <= 22; ++number)
        fields >> field;
    return QByteArray::fromStdString(field);
}

// Old and new images differ in colour, so their bytes tell which one is in place.
const QColor kOld(Qt::gray);
const QColor kSkin(Qt::red);

class SkinInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"play.png", "pausenew.tiff", "next.png", "tracker.tif",
                                 "VolumeHigh.png", "VolumeLow.tiff"})
            writeImage(stand.resource(name), kOld);
        // The result of the real start is passed on, so a missing script takes the installer down
        // its failure path.
        installer.startRelauncher = [this](const QString& program, const QStringList& arguments) {
            events << "relauncher " + program + " " + arguments.join(' ');
            return spawnDetached(program, arguments);
        };
        installer.terminate = [this] { events << "terminate"; };
    }
    QString skin(const QString& name) const { return skinDir.filePath("Blue.bundle/" + name); }
    // Chooses the skin in the panel; the alerts answer as given.
    void install(std::deque<int> answers = {0, 0}) {
        // Answers are button indexes: the default 0, 0 presses "Continue" and then "Restart
        // Quavera", while 1 in the first place cancels.
        dialogs.openAnswers.push_back(QStringList{skinDir.filePath("Blue.bundle")});
        dialogs.alertAnswers = std::move(answers);
        installer.install(nullptr);
    }
    bool replaced(const char* name) const {
        // Bytes are compared, so an image that was decoded and saved again would not pass. The
        // application's file must exist beforehand, because readFile gives empty bytes for a file
        // it cannot open.
        return readFile(stand.resource(name)) ==
               readFile(skin(QStringLiteral("Resources/") + name));
    }
    QStringList alertTitles() const {
        QStringList titles;
        for (const AlertRequest& alert : dialogs.alerts)
            titles << alert.messageText;
        return titles;
    }
    // A stand-in relauncher that records its arguments, one per line.
    QString fakeRelauncher() {
        const QString record = stand.path("relauncher-arguments");
        writeFile(stand.resource("relauncher.sh"),
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(record) +
                      ".tmp\"\n"
                      "mv \"" +
                      QFile::encodeName(record) + ".tmp\" \"" + QFile::encodeName(record) + "\"\n");
        // A newly written file is not executable, so the owner's execute bit is added to the
        // permissions it has.
        QFile::setPermissions(stand.resource("relauncher.sh"),
                              QFile::permissions(stand.resource("relauncher.sh")) |
                                  QFile::ExeOwner);
        return record;
    }

    StandInFolder stand;
    QTemporaryDir skinDir;
    ScriptedDialogs dialogs;
    SkinInstaller installer{AppBundle(stand.bundlePath())};
    QStringList events;
};

} // namespace

TEST_F(SkinInstallerTest, ImageReplacesOnlyTheSameNameAndType) {
    writeImage(skin("Resources/play.png"), kSkin);
    writeImage(skin("Resources/pausenew.png"), kSkin);   // the application's is a tiff
    writeImage(skin("Resources/unknown.png"), kSkin);    // no such image in the application
    writeImage(skin("Resources/Extra/next.png"), kSkin); // in a subfolder
    writeImage(skin("next.png"), kSkin);                 // outside Resources/
    const QByteArray pausenew = readFile(stand.resource("pausenew.tiff"));
    const QByteArray next = readFile(stand.resource("next.png"));
    fakeRelauncher();
    install();
    EXPECT_TRUE(replaced("play.png"));
    EXPECT_EQ(readFile(stand.resource("pausenew.tiff")), pausenew);
    // The png must not be added beside the tiff either.
    EXPECT_FALSE(QFileInfo::exists(stand.resource("pausenew.png")));
    EXPECT_FALSE(QFileInfo::exists(stand.resource("unknown.png")));
    // Two skin files carry this name, one too deep and one too high in the bundle; neither may be
    // taken.
    EXPECT_EQ(readFile(stand.resource("next.png")), next);
}

TEST_F(SkinInstallerTest, CopiesEveryTifThenPngThenTiff) {
    // "x.PNG" is missing from the expected list: the extension has to match in lower case.
    for (const char* name : {"b.tiff", "a.png", "z.tif", "c.tif", "a.tiff", "b.png", "x.PNG"})
        writeImage(skin(QStringLiteral("Resources/") + name), kSkin);
    const QString resources = skinDir.filePath("Blue.bundle/Resources/");
    QStringList expected;
    // Names are sorted within each extension, not across them, so "a.tiff" comes after "b.png".
    for (const char* name : {"c.tif", "z.tif", "a.png", "b.png", "a.tiff", "b.tiff"})
        expected << resources + name;
    EXPECT_EQ(SkinInstaller::skinImages(skinDir.filePath("Blue.bundle")), expected);
}

TEST_F(SkinInstallerTest, CancelAtThePanelOrTheConfirmationChangesNothing) {
    writeImage(skin("Resources/play.png"), kSkin);
    fakeRelauncher();
    const QByteArray play = readFile(stand.resource("play.png"));

    // No answer is queued, which the scripted panel treats as a cancel.
    installer.install(nullptr); // the panel is cancelled
    EXPECT_TRUE(dialogs.alerts.empty());
    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    EXPECT_EQ(dialogs.openPanels[0].allowedTypes, QStringList{"bundle"});
    EXPECT_FALSE(dialogs.openPanels[0].allowsMultipleSelection);

    QDir().mkpath(skinDir.filePath("Folder"));
    // The installer has to check the choice itself and not rely on the panel's type filter; a
    // plain folder ends the install without an alert.
    dialogs.openAnswers.push_back(QStringList{skinDir.filePath("Folder")}); // not a bundle
    installer.install(nullptr);
    EXPECT_TRUE(dialogs.alerts.empty());

    install({1}); // "Cancel" in the confirmation
    // The two earlier attempts showed no alert, so this title is the only one recorded.
    EXPECT_EQ(alertTitles(),
              QStringList{"Quavera will need to restart after the skin is installed."});
    EXPECT_EQ(readFile(stand.resource("play.png")), play);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SkinInstallerTest, ContinueThenRestartStartsTheRelauncherBeforeTheEnd) {
    writeImage(skin("Resources/play.png"), kSkin);
    const QString record = fakeRelauncher();
    install();

    // The test stops here if an alert is missing, because the lines below index into the list.
    ASSERT_EQ(dialogs.alerts.size(), 2u);
    const AlertRequest& confirm = dialogs.alerts[0];
    EXPECT_EQ(confirm.style, AlertStyle::Informational);
    EXPECT_EQ(confirm.messageText, "Quavera will need to restart after the skin is installed.");
    EXPECT_EQ(confirm.informativeText,
              "Quavera will need to restart after the skin that you have selected is installed. "
              "You can cancel installing the skin, or you can continue.");
    EXPECT_EQ(confirm.buttons, (QStringList{"Continue", "Cancel"}));
    const AlertRequest& finished = dialogs.alerts[1];
    EXPECT_EQ(finished.style, AlertStyle::Informational);
    EXPECT_EQ(finished.messageText, "Quavera needs to be restarted.");
    EXPECT_EQ(finished.informativeText, "Quavera needs to be restarted to finish installing the "
                                        "skin. Quavera will automatically restart.");
    EXPECT_EQ(finished.buttons, QStringList{"Restart Quavera"});

    // The script is told which process to wait for: this one, by id and start time.
    const QByteArray pid = QByteArray::number(getpid());
    // A process id can be reused after its process ends; the start time tells this process from a
    // later one with the same id.
    const QByteArray started = startTimeOfThisProcess();
    // Comparing the whole list also checks the order: the relauncher has to be started before the
    // application ends.
    EXPECT_EQ(events, (QStringList{"relauncher " + stand.resource("relauncher.sh") + " " +
                                       stand.bundlePath() + " " + pid + " " + started,
                                   "terminate"}));
    EXPECT_TRUE(replaced("play.png"));
    // The script runs detached, so its record may appear some time after install has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(record); }, 10000));
    // Three lines prove three arguments: the bundle path arrives whole despite its space, which
    // the joined text in the event log could not show.
    EXPECT_EQ(readFile(record),
              QFile::encodeName(stand.bundlePath()) + "\n" + pid + "\n" + started + "\n");
}

TEST_F(SkinInstallerTest, SkinWithoutImagesStillRestarts) {
    QDir().mkpath(skin("Resources"));
    fakeRelauncher();
    install();
    // The two events are the relauncher's start and the end of the application.
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(events.last(), "terminate");
}

TEST_F(SkinInstallerTest, MissingRelauncherSaysSoAndDoesNotEnd) {
    writeImage(skin("Resources/play.png"), kSkin);
    // No relauncher script was written. The images are copied before the restart is tried, so the
    // new picture stays in place although the application keeps running.
    install();
    EXPECT_TRUE(replaced("play.png"));
    EXPECT_EQ(alertTitles().last(), "Quavera could not restart itself.");
    EXPECT_FALSE(events.contains("terminate"));
}

TEST_F(SkinInstallerTest, UnwritableApplicationFolderIsReportedAndNothingRestarts) {
    writeImage(skin("Resources/play.png"), kSkin);
    writeImage(skin("Resources/next.png"), kSkin);
    fakeRelauncher();
    const QString resources = stand.bundlePath() + "/Resources";
    // Root writes anywhere, so for root the folder is mounted read-only.
    if (::geteuid() == 0) {
        // Mounting in the shared namespace would reach beyond this test, so it is skipped.
        if (!hasPrivateMounts())
            GTEST_SKIP() << "root without a private mount namespace";
        ASSERT_TRUE(makeReadOnly(resources));
    } else {
        // Only the files are made read-only and the folder stays writable. The expected error
        // therefore needs an installer that opens the existing file for writing; replacing it by a
        // rename would succeed.
        for (const char* name : {"play.png", "next.png"})
            QFile::setPermissions(stand.resource(name), QFile::ReadOwner);
    }
    const QByteArray play = readFile(stand.resource("play.png"));
    install();
    if (::geteuid() == 0)
        unmount(resources);

    // The mount is already undone at this point, so a failed check cannot leave the folder
    // read-only.
    EXPECT_EQ(readFile(stand.resource("play.png")), play);
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();
    ASSERT_EQ(dialogs.alerts.size(), 2u);
    // The failure alert takes the place of the restart notice, after the confirmation at index 0.
    const AlertRequest& failed = dialogs.alerts[1];
    EXPECT_EQ(failed.messageText, "The skin could not be installed.");
    // One alert names both files, so a failure on one image does not keep the other from being
    // tried.
    EXPECT_TRUE(failed.informativeText.contains("play.png: "))
        << failed.informativeText.toStdString();
    EXPECT_TRUE(failed.informativeText.contains("next.png: "));
    EXPECT_TRUE(failed.informativeText.contains(::geteuid() == 0 ? "Read-only file system"
                                                                 : "Permission denied"));
    EXPECT_EQ(failed.buttons, QStringList{"OK"});
}
