// The Scrobbling page of the preferences against a stand-in ListenBrainz: a checked token shows
// whose it is, a refused one says so, and both are kept without a secret service.

#include "app/controller/ScrobblingPrefs.h"

#include "app/scrobble/SecretStore.h"
#include "app/store/LibraryStore.h"
#include "app/ui/ScrobblingPage.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/StandInServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QUrlQuery>
#include <functional>

namespace quavera::test {
namespace {

// Starts the controller with the scrobbling page in front and a local server that each test can
// script. Requests go out over real HTTP, so a test acts on the widgets and then runs the event
// loop until the page shows the outcome.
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

    // Finds a widget by its object name and type, so renaming one on the page breaks these tests.
    // findChild returns null when nothing matches.
    template <class W> W* child(const char* name) {
        return controller->scrobblingPage->findChild<W*>(QString::fromLatin1(name));
    }

    // Enters the server and the token, clicks the check, and waits while the label is empty or
    // still says it is checking. After 10 s it returns whatever the label holds, so a timeout
    // shows up as a wrong text in the caller's comparison.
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

    // Runs the event loop until done() holds, at most ten seconds.
    StandInServer server;
};

// Reads one field of a form-encoded body by parsing the body as a URL query. A missing field gives
// an empty string, so a comparison with a real value fails rather than crashes.
QString formField(const StandInRequest& request, const char* name) {
    return QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(QString::fromLatin1(name));
}

TEST_F(ScrobblingPrefsTest, ValidTokenShowsTheUserAndIsKeptOwnerOnly) {
    EXPECT_EQ(checkToken("good-token"), "Listens go to standin's ListenBrainz account.");
    // The last request is the check itself; the token travels in the Authorization header after
    // the word Token.
    EXPECT_EQ(server.requests().back().headers.value("authorization"), "Token good-token");
    const QString settingsFile = defaults->settings().fileName();
    // On Unix, Qt reports the owner's rights and the current user's rights separately, so a file
    // of mode 0600 shows both pairs. Comparing for equality also rules out any right for the group
    // or for others.
    EXPECT_EQ(QFile::permissions(settingsFile),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QSettings reread(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(reread.value(scrobble::ListenBrainzURLKey).toString(), server.url().toString());
}

TEST_F(ScrobblingPrefsTest, RefusedTokenIsSaidOnThePage) {
    // The refusal is scripted before the check, and its error text is expected word for word
    // inside the page's message.
    server.script(StandInAnswer::withStatus(
        401, R"({"code":401,"error":"You need to provide an Authorization header."})"));
    EXPECT_EQ(checkToken("stale-token"),
              "The server refused this token (You need to provide an Authorization header.): "
              "nothing is sent until a valid one is given.");
    const QString shots = QStringLiteral(QUAVERA_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    controller->prefsWindow->grab().save(shots + "/scrobbling-refused-token.png");
}

TEST_F(ScrobblingPrefsTest, ListensTheServerRefusedAreListedWithItsWords) {
    store::QueuedListen listen;
    listen.artist = "Ann";
    listen.title = "Morning";
    listen.durationMs = 200'000;
    listen.listenedAt = 1'700'000'000;
    // Queued directly in the store, before any token is known, so the listen is already waiting
    // when the check succeeds.
    controller->storeSession()->store()->queueListen({"listenbrainz"}, listen);
    // The answer depends on the path: the token check must succeed for the listen to be sent at
    // all, and only the submission is refused.
    server.setDefault([](const StandInRequest& request) {
        if (request.path.startsWith("/1/submit-listens"))
            return StandInAnswer::withStatus(400, R"({"code":400,"error":"Listen is too old."})");
        return StandInAnswer::withStatus(
            200, R"({"code":200,"message":"Token valid.","valid":true,"user_name":"standin"})");
    });
    checkToken("good-token"); // the queued listen goes out with the token
    auto* keptAside = child<QListWidget>("keptAsideListens");
    // checkToken returns once the token is judged, while the submission may still be under way,
    // hence the further wait.
    ASSERT_TRUE(eventually([&] { return keptAside->count() == 1; }));
    // Only the end of the line is compared; what stands before the artist is left open, and the
    // line is printed on failure.
    EXPECT_TRUE(keptAside->item(0)->text().endsWith("Ann – Morning: Listen is too old."))
        << keptAside->item(0)->text().toStdString();
    // A refused listen moves out of the waiting ones, so it is not offered to the server again.
    EXPECT_TRUE(controller->storeSession()->store()->waitingListens("listenbrainz", 10).empty());
}

TEST_F(ScrobblingPrefsTest, LastFmAuthorisationInTheBrowserKeepsTheSessionKeyAsASecret) {
    QList<QUrl> opened;
    // Points the API calls at the local server and records the page to open instead of starting a
    // browser. It must be in place before the authorise button is clicked.
    controller->scrobblingPrefs()->setLastFmAuthorisation(
        {server.url(), [&](const QUrl& page) { opened.push_back(page); }});
    server.setDefault([](const StandInRequest& request) {
        const QString method = formField(request, "method");
        if (method == "auth.getToken")
            return StandInAnswer::withStatus(200, R"({"token":"tok-123"})");
        // The session is granted only for the token handed out above. Any other request gets the
        // error, so losing the token between the two clicks fails the test.
        if (method == "auth.getSession" && formField(request, "token") == "tok-123")
            return StandInAnswer::withStatus(
                200, R"({"session":{"name":"standin","key":"sk-456","subscriber":0}})");
        return StandInAnswer::withStatus(400, R"({"error":14,"message":"Unauthorized Token"})");
    });
    child<QLineEdit>("lastFmApiKey")->setText("the-key");
    child<QLineEdit>("lastFmSecret")->setText("the-secret");
    child<QPushButton>("authoriseLastFm")->click();
    ASSERT_TRUE(eventually([&] { return !opened.isEmpty(); }));
    const QUrlQuery page(opened.front());
    // The query is cut off for this comparison and checked by field below, so the order of the
    // parameters does not matter.
    EXPECT_EQ(opened.front().toString(QUrl::RemoveQuery), "https://www.last.fm/api/auth/");
    EXPECT_EQ(page.queryItemValue("api_key"), "the-key");
    EXPECT_EQ(page.queryItemValue("token"), "tok-123");

    // Stands for the user coming back from the browser; this click asks for the session with the
    // token from the first step.
    child<QPushButton>("finishLastFm")->click();
    auto* state = child<QLabel>("lastFmState");
    ASSERT_TRUE(eventually([&] { return state->text() == "Scrobbling as standin."; }))
        << state->text().toStdString();
    const StandInRequest& asked = server.requests().back();
    EXPECT_EQ(formField(asked, "method"), "auth.getSession");
    EXPECT_EQ(formField(asked, "api_key"), "the-key");
    // Last.fm signs a call with an MD5 sum written in hexadecimal: 16 bytes make 32 characters.
    EXPECT_EQ(formField(asked, "api_sig").size(), 32) << "signed, the secret itself not sent";
    EXPECT_FALSE(asked.body.contains("the-secret"));
    // No keyring here: the secrets live in the owner-only settings file, nowhere else.
    const QString settingsFile = defaults->settings().fileName();
    EXPECT_EQ(QFile::permissions(settingsFile),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Reads the file anew from disk, so the key and the user name are known to have been written
    // and not merely held in memory.
    QSettings reread(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(reread.value(scrobble::LastFmSessionKeyKey).toString(), "sk-456");
    EXPECT_EQ(reread.value(scrobble::LastFmUserKey).toString(), "standin");
}

} // namespace
} // namespace quavera::test
