// Song notifications sent to a stand-in notification service on a private session bus
// (the test runs under dbus-run-session).
#include "app/desktop/SongNotifier.h"
#include "tests/app/desktop/FakeMediaPlayer.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quavera::test {

// Holds copies of the arguments, so a test can look at a notice after the bus call has ended.
struct ReceivedNotice {
    QString appName;
    uint replacesId;
    QString appIcon;
    QString summary;
    QString body;
    QVariantMap hints;
};

// org.freedesktop.Notifications as a desktop serves it, keeping what it is sent.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    std::vector<ReceivedNotice> received;

public Q_SLOTS:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                const QString& summary, const QString& body, const QStringList&,
                const QVariantMap& hints, int) {
        // Stored before the id is worked out, so the first notice already counts and gets 40 + 1 =
        // 41. Starting above 40 keeps the ids away from 0, which means that nothing is replaced.
        received.push_back({app_name, replaces_id, app_icon, summary, body, hints});
        Q_EMIT notified();
        // The id a server gives: the one replaced, else a new one.
        return replaces_id != 0 ? replaces_id : 40 + uint(received.size());
    }
Q_SIGNALS:
    void notified();
};

namespace {

// Two connections in one process play two programs: "desktop" serves the notifications and
// "player" sends them, so each notice really crosses the bus.
class SongNotifierTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run under dbus-run-session";
        // Name and object are in place before the notifier starts, so it finds a service from the
        // beginning.
        ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                           &service, QDBusConnection::ExportAllSlots));
        notifier.start(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("player")));
    }
    // QtDBus keeps a named connection open beyond the fixture, and the next test gets the same
    // one. Object and name are therefore taken off by hand, so the next SetUp can register its
    // own.
    void TearDown() override {
        desktop.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        desktop.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }

    // The player moves on to another song, playing.
    void nextSong(const QString& title, const QString& art = {}) {
        // loadSong fills in the whole song; title, path and art are then replaced, while artist
        // and album stay ABBA and Gold. The path follows the title, so another title is another
        // song.
        player.loadSong(PlaybackState::Playing);
        player.song->name = title;
        player.song->fpath = QStringLiteral("/music/") + title + QStringLiteral(".mp3");
        player.song->artPath = art;
        notifier.checkForNewSong();
    }
    // Whether a notice arrives within a short while.
    bool noticeArrives() {
        // The service receives the call only in the event loop that wait runs, so a spy made after
        // the song change misses nothing. When no notice is due, this takes the full second.
        QSignalSpy notified(&service, &StandInNotifications::notified);
        return notified.wait(1000);
    }

    QDBusConnection desktop =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
    StandInNotifications service;
    FakeMediaPlayer player;
    bool enabled = true;
    // Declared last because it uses player and enabled. The lambda reads enabled at each call, so
    // a test can switch it after the notifier is built.
    SongNotifier notifier{player, [this] { return enabled; }};
};

} // namespace

TEST_F(SongNotifierTest, EachNewSongReplacesTheLastNotice) {
    nextSong(QStringLiteral("Dancing Queen"), QStringLiteral("/cache/quavera/a b.png"));
    ASSERT_TRUE(noticeArrives());
    // This reference is good only until the next notice, when the vector may move its entries.
    const ReceivedNotice& first = service.received.at(0);
    EXPECT_EQ(first.appName, QStringLiteral("Quavera"));
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.appIcon, QStringLiteral("quavera"));
    EXPECT_EQ(first.summary, QStringLiteral("Dancing Queen"));
    EXPECT_EQ(first.body, QStringLiteral("ABBA\nGold"));
    EXPECT_EQ(first.hints.value(QStringLiteral("image-path")).toString(),
              QStringLiteral("file:///cache/quavera/a%20b.png"));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("quavera"));

    // The same song looked at again is no news.
    notifier.checkForNewSong();
    // The full second of waiting also gives the reply to the first notice time to arrive, and with
    // it the id used next.
    EXPECT_FALSE(noticeArrives());

    nextSong(QStringLiteral("Waterloo"));
    ASSERT_TRUE(noticeArrives());
    ASSERT_EQ(service.received.size(), 2u);
    // 41 is the id the service gave the first notice, so the desktop updates that one instead of
    // piling up a second.
    EXPECT_EQ(service.received.at(1).replacesId, 41u);
    EXPECT_EQ(service.received.at(1).summary, QStringLiteral("Waterloo"));
    // This song has no art, so the hint is left out rather than sent empty or kept from the song
    // before.
    EXPECT_FALSE(service.received.at(1).hints.contains(QStringLiteral("image-path")));
}

// The notification body may hold simple markup, so &, < and > from the tags are escaped. The line
// break between artist and album is the notifier's own.
TEST_F(SongNotifierTest, MarkupInTagsIsShownAsText) {
    player.loadSong(PlaybackState::Playing);
    player.song->artist = QStringLiteral("Simon & <Garfunkel>");
    notifier.checkForNewSong();
    ASSERT_TRUE(noticeArrives());
    EXPECT_EQ(service.received.at(0).body, QStringLiteral("Simon &amp; &lt;Garfunkel&gt;\nGold"));
}

struct Silence {
    const char* name;
    bool focused;
    bool enabled;
};

class SongNotifierSilence : public SongNotifierTest, public testing::WithParamInterface<Silence> {};

TEST_P(SongNotifierSilence, NoNotice) {
    // Both conditions are set before the song changes, because nextSong makes the notifier decide
    // at once.
    player.focused = GetParam().focused;
    enabled = GetParam().enabled;
    nextSong(QStringLiteral("Dancing Queen"));
    EXPECT_FALSE(noticeArrives());
    EXPECT_TRUE(service.received.empty());
}

INSTANTIATE_TEST_SUITE_P(When, SongNotifierSilence,
                         testing::Values(Silence{"AQuaveraWindowHasTheFocus", true, true},
                                         Silence{"TurnedOff", false, false}),
                         [](const testing::TestParamInfo<Silence>& info) {
                             // Becomes the last part of the test's name, so the names in the table
                             // may hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A paused song must not be marked as already announced when it is passed over, or the second
// check, with the same song now playing, would stay silent.
TEST_F(SongNotifierTest, APausedSongIsNoNews) {
    player.loadSong(PlaybackState::Paused);
    notifier.checkForNewSong();
    EXPECT_FALSE(noticeArrives());
    // Once it plays it is.
    player.state = PlaybackState::Playing;
    notifier.checkForNewSong();
    EXPECT_TRUE(noticeArrives());
}

} // namespace quavera::test

#include "SongNotifierBusTest.moc"
