#include "platform/widgets/Tag.h"
#include "tests/support/ControllerFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace quavera::test {

using Preferences = ControllerFixture;

const QString kDefaultPath = QStringLiteral("~/Music/iTunes/iTunes Music Library.xml");

TEST_F(Preferences, FirstStartWithEmptyDefaults) {
    start();
    EXPECT_EQ(controller->smallLevel, 0);
    EXPECT_FALSE(controller->miniPlayerLevel->isChecked());
    EXPECT_EQ(controller->libPath->text(), kDefaultPath);
    EXPECT_FLOAT_EQ(controller->player.volume(), 1.0f);
}

TEST_F(Preferences, StoredLibraryPathAndMiniPlayerLevelAreReadBack) {
    defaults->setObjectForKey(QStringLiteral("/music/Library.xml"),
                              QStringLiteral("QuaveraLibraryPath"));
    defaults->setObjectForKey(true, QStringLiteral("QuaveraMiniControllerLevel"));
    start();
    EXPECT_EQ(controller->libPath->text(), QStringLiteral("/music/Library.xml"));
    EXPECT_EQ(controller->smallLevel, 1);
    EXPECT_TRUE(controller->miniPlayerLevel->isChecked());
}

TEST_F(Preferences, MiniPlayerLevelIsStoredAtOnceAndTheWindowStaysOpen) {
    start();
    controller->prefsWindow->show();
    controller->miniPlayerLevel->click(); // tag 1, now on
    EXPECT_EQ(controller->smallLevel, 1);
    EXPECT_TRUE(controller->prefsWindow->isVisible());
    Defaults reread(defaultsPath());
    EXPECT_TRUE(reread.boolForKey(QStringLiteral("QuaveraMiniControllerLevel")));
    EXPECT_FALSE(reread.objectForKey(QStringLiteral("QuaveraLibraryPath")).isValid());

    controller->miniPlayerLevel->click();
    EXPECT_EQ(controller->smallLevel, 0);
    EXPECT_FALSE(Defaults(defaultsPath()).boolForKey(QStringLiteral("QuaveraMiniControllerLevel")));
}

TEST_F(Preferences, ConfirmingStoresThePathAndClosesTheWindow) {
    start();
    controller->prefsWindow->show();
    controller->libPath->setText(QStringLiteral("~/Other Library.xml"));
    controller->prefsOkButton->click();
    EXPECT_FALSE(controller->prefsWindow->isVisible());
    EXPECT_EQ(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraLibraryPath")).toString(),
        QStringLiteral("~/Other Library.xml"));
}

TEST_F(Preferences, AnyTagOtherThanOneStoresThePath) {
    start();
    QPushButton other;
    setTag(&other, 7);
    controller->libPath->setText(QStringLiteral("/x.xml"));
    controller->writePrefs(&other);
    EXPECT_EQ(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraLibraryPath")).toString(),
        QStringLiteral("/x.xml"));
}

TEST_F(Preferences, OpenPanelOffersOnlyXmlAndOneFileAndIsNotStored) {
    start();
    dialogs.openAnswers.push_back(QStringList{QStringLiteral("/data/My Library.xml")});
    controller->changeLibraryButton->click();
    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    EXPECT_EQ(dialogs.openPanels[0].allowedTypes, QStringList{QStringLiteral("xml")});
    EXPECT_FALSE(dialogs.openPanels[0].allowsMultipleSelection);
    EXPECT_EQ(controller->libPath->text(), QStringLiteral("/data/My Library.xml"));
    EXPECT_FALSE(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraLibraryPath")).isValid());
}

TEST_F(Preferences, CancellingTheOpenPanelChangesNothing) {
    start();
    controller->libPath->setText(QStringLiteral("/kept.xml"));
    controller->changeLibraryButton->click(); // scripted answer: cancel
    EXPECT_EQ(controller->libPath->text(), QStringLiteral("/kept.xml"));
}

TEST_F(Preferences, ResetPutsTheDefaultPathBackWithoutStoringIt) {
    start();
    controller->libPath->setText(QStringLiteral("/elsewhere.xml"));
    controller->resetLibraryButton->click();
    EXPECT_EQ(controller->libPath->text(), kDefaultPath);
    EXPECT_FALSE(
        Defaults(defaultsPath()).objectForKey(QStringLiteral("QuaveraLibraryPath")).isValid());
}

} // namespace quavera::test
