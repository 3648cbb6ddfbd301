// The running application's scrobbling follows the player: its 250 ms poll counts listening
// time, and the player's seeks keep a jump from being counted, however short.
#include "app/controller/ScrobbleSession.h"

#include "app/scrobble/ListenBrainz.h"
#include "app/store/LibraryStore.h"
#include "tests/app/playback/PlayerTestFixture.h"
#include "tests/app/store/StoreTestSupport.h"

#include <QSettings>

namespace quavera::test {
namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kPollFrames = kRate / 4;

class ScrobbleSessionTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // No session bus, so no keyring: the settings file keeps the token.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quavera-test-bus");
        store::OpenOutcome opened = store::LibraryStore::open(dir.file("library.sqlite"));
        ASSERT_TRUE(opened.store) << opened.message;
        store = std::move(opened.store);
        // A server that is not there: counted listens wait in the store.
        settings.setValue(scrobble::ListenBrainzURLKey, "http://127.0.0.1:9/");
        session = std::make_unique<ScrobbleSession>(*store, settings, player);
        session->secrets().write(scrobble::ListenBrainzTokenKey, "token");
        session->useSettings();
        player.setSeekListener([this](int32_t frames) { session->seeked(frames); });
        movies.lengths["/music/song0.mp3"] = 60; // counts after 30 s of listening
        player.play_pause();
        session->songStarted(player.song());
    }
    void TearDown() override {
        session.reset();
        PlayerFixture::TearDown();
    }

    // The song plays on for `polls` polls of the session.
    void listen(int polls) {
        for (int i = 0; i < polls; ++i) {
            movie()->now += kPollFrames;
            session->followPlayback();
        }
    }
    std::size_t counted() { return store->waitingListens("listenbrainz", 10).size(); }

    TempDir dir;
    QSettings settings{QString::fromStdString(dir.file("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<store::LibraryStore> store;
    std::unique_ptr<ScrobbleSession> session;
};

TEST_F(ScrobbleSessionTest, AShortSeekForwardInsideOnePollIsNotListening) {
    listen(116); // 29 s
    player.seekTo(movie()->now + kRate * 3 / 2);
    listen(3); // 29.75 s listened; 31.25 s had the jump counted
    EXPECT_EQ(counted(), 0u);
    listen(1);
    EXPECT_EQ(counted(), 1u);
}

TEST_F(ScrobbleSessionTest, ASeekBackDoesNotTakeListeningAway) {
    listen(100); // 25 s
    player.seekTo(kRate);
    listen(20); // 5 s more, from 1 s in
    EXPECT_EQ(counted(), 1u);
}

} // namespace
} // namespace quavera::test
