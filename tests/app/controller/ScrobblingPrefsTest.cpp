// The Scrobbling page of the preferences against a stand-in ListenBrainz: a checked token shows
// whose it is, a refused one says so, and both are kept without a secret service.

#include "app/scrobble/SecretStore.h"
#include "app/ui/ScrobblingPage.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/StandInServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

namespace quavera::test {
namespace {

class ScrobblingPrefsTest : public ControllerFixture {
protected:
    void SetUp() override {
        // No session bus, so no keyring: the settings file keeps the secrets.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quavera-test-bus");
        ControllerFixture::SetUp();
        ASSERT_TRUE(server.start());
        start();
        controller->prefsWindow->show();
        auto* pages = controller->prefsWindow->findChild<QTabWidget*>("prefsPages");
        pages->setCurrentWidget(controller->scrobblingPage);
    }

    template <class W> W* child(const char* name) {
        return controller->scrobblingPage->findChild<W*>(QString::fromLatin1(name));
    }

    QString checkToken(const QString& token) {
        child<QLineEdit>("listenBrainzUrl")->setText(server.url().toString());
        child<QLineEdit>("listenBrainzToken")->setText(token);
        child<QPushButton>("checkListenBrainzToken")->click();
        auto* state = child<QLabel>("listenBrainzTokenState");
        QDeadlineTimer deadline(10'000);
        while (!deadline.hasExpired() &&
               (state->text().isEmpty() || state->text().startsWith("Checking"))) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return state->text();
    }

    StandInServer server;
};

TEST_F(ScrobblingPrefsTest, ValidTokenShowsTheUserAndIsKeptOwnerOnly) {
    EXPECT_EQ(checkToken("good-token"), "Listens go to standin's ListenBrainz account.");
    EXPECT_EQ(server.requests().back().headers.value("authorization"), "Token good-token");
    const QString settingsFile = defaults->settings().fileName();
    EXPECT_EQ(QFile::permissions(settingsFile),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QSettings reread(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(reread.value(scrobble::ListenBrainzURLKey).toString(), server.url().toString());
}

TEST_F(ScrobblingPrefsTest, RefusedTokenIsSaidOnThePage) {
    server.script(StandInAnswer::withStatus(
        401, R"({"code":401,"error":"You need to provide an Authorization header."})"));
    EXPECT_EQ(checkToken("stale-token"),
              "The server refused this token (You need to provide an Authorization header.): "
              "nothing is sent until a valid one is given.");
    const QString shots = QStringLiteral(QUAVERA_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    controller->prefsWindow->grab().save(shots + "/scrobbling-refused-token.png");
}

} // namespace
} // namespace quavera::test
