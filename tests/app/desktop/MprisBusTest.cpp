// MPRIS on a private session bus (the test runs under dbus-run-session), asked from a
// connection of its own as a desktop would ask.
#include "app/desktop/Mpris.h"
#include "app/desktop/MprisProperties.h"
#include "tests/app/desktop/FakeMediaPlayer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quavera::test {

// Receives the two signals of the player's object.
class BusListener : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        Q_EMIT changedReceived(interface, changed);
    }
    void seeked(qlonglong position) { Q_EMIT seekedReceived(position); }
Q_SIGNALS:
    void changedReceived(const QString& interface, const QVariantMap& changed);
    void seekedReceived(qlonglong position);
};

namespace {

using Calls = std::vector<std::string>;
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.quavera");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

class MprisOnTheBus : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run under dbus-run-session";
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(mpris.start());
        ASSERT_EQ(mpris.serviceName(), kService);
    }

    // A call from the desktop's side; the player's side answers from the event loop.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& args) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(args);
        return client.call(message, QDBus::BlockWithGui, 5000);
    }
    QVariant get(const QString& interface, const QString& name) {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    void set(const QString& name, const QVariant& value) {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Set"),
                                        {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    QVariantMap metadata() {
        return qdbus_cast<QVariantMap>(get(kPlayer, QStringLiteral("Metadata")));
    }

    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
    FakeMediaPlayer player;
    Mpris mpris{player};
};

} // namespace

TEST_F(MprisOnTheBus, TheRootInterfaceNamesThePlayer) {
    EXPECT_EQ(get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Quavera"));
    EXPECT_EQ(get(kRoot, QStringLiteral("DesktopEntry")).toString(), QStringLiteral("quavera"));
    EXPECT_TRUE(get(kRoot, QStringLiteral("CanQuit")).toBool());
    EXPECT_TRUE(get(kRoot, QStringLiteral("CanRaise")).toBool());
    EXPECT_FALSE(get(kRoot, QStringLiteral("HasTrackList")).toBool());
    call(kRoot, QStringLiteral("Raise"), {});
    call(kRoot, QStringLiteral("Quit"), {});
    QCoreApplication::processEvents();
    EXPECT_EQ(player.calls, (Calls{"raise", "quit"}));
}

TEST_F(MprisOnTheBus, MethodsReachThePlayersOperations) {
    player.loadSong(PlaybackState::Playing);
    for (const char* method : {"PlayPause", "Play", "Next", "Previous", "Stop"})
        EXPECT_EQ(call(kPlayer, QString::fromLatin1(method), {}).type(), QDBusMessage::ReplyMessage)
            << method;
    call(kPlayer, QStringLiteral("Seek"), {qlonglong(-4000000)});
    EXPECT_EQ(player.calls, (Calls{"play_pause", "nextSong", "prevSong", "stop",
                                   "seekTo " + std::to_string(6 * 44100)}));
}

TEST_F(MprisOnTheBus, PropertiesHaveTheTypesTheInterfacePrescribes) {
    player.loadSong(PlaybackState::Paused);
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    const QVariant position = get(kPlayer, QStringLiteral("Position"));
    EXPECT_EQ(position.metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(position.toLongLong(), 10000000);
    EXPECT_EQ(get(kPlayer, QStringLiteral("Volume")).metaType(), QMetaType::fromType<double>());
    const QVariantMap m = metadata();
    EXPECT_EQ(m.value(QStringLiteral("mpris:trackid")).metaType(),
              QMetaType::fromType<QDBusObjectPath>());
    EXPECT_EQ(m.value(QStringLiteral("mpris:length")).metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(m.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{"ABBA"});
    EXPECT_EQ(m.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Dancing Queen"));
}

TEST_F(MprisOnTheBus, ArtUrlNamesTheCachedCover) {
    player.loadSong(PlaybackState::Playing);
    EXPECT_FALSE(metadata().contains(QStringLiteral("mpris:artUrl"))) << "no art, no URL";
    player.song->artPath = QStringLiteral("/cache/quavera/ab cd.png");
    EXPECT_EQ(metadata().value(QStringLiteral("mpris:artUrl")).toString(),
              QStringLiteral("file:///cache/quavera/ab%20cd.png"));
}

TEST_F(MprisOnTheBus, OpenUriPlaysALocalFile) {
    EXPECT_EQ(get(kRoot, QStringLiteral("SupportedUriSchemes")).toStringList(),
              QStringList{QStringLiteral("file")});
    EXPECT_TRUE(get(kRoot, QStringLiteral("SupportedMimeTypes"))
                    .toStringList()
                    .contains(QStringLiteral("audio/x-tta")));
    for (const char* uri : {"file:///music/a%20b.mp3", "https://example.com/c.mp3",
                            "file://elsewhere/d.mp3", "not a uri", "file://localhost/music/e.mp3"})
        EXPECT_EQ(call(kPlayer, QStringLiteral("OpenUri"), {QString::fromLatin1(uri)}).type(),
                  QDBusMessage::ReplyMessage)
            << uri;
    EXPECT_EQ(player.calls, (Calls{"openFiles /music/a b.mp3", "openFiles /music/e.mp3"}));
}

TEST_F(MprisOnTheBus, SettingPropertiesGoesThroughTheControls) {
    set(QStringLiteral("Volume"), 0.5);
    set(QStringLiteral("Shuffle"), true);
    set(QStringLiteral("LoopStatus"), QStringLiteral("Playlist"));
    EXPECT_EQ(player.calls, (Calls{"setVolumeLevel 0.500000", "setShuffle on", "setRepeat on"}));
}

TEST_F(MprisOnTheBus, ChangesAreAnnouncedAndSeeksToo) {
    BusListener listener;
    ASSERT_TRUE(client.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"),
                               &listener,
                               SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    ASSERT_TRUE(client.connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), &listener,
                               SLOT(seeked(qlonglong))));
    QSignalSpy changed(&listener, &BusListener::changedReceived);
    QSignalSpy seeked(&listener, &BusListener::seekedReceived);

    player.loadSong(PlaybackState::Playing);
    player.vol = 0.5f;
    mpris.checkForChanges();
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.at(0).at(0).toString(), kPlayer);
    const QVariantMap properties = changed.at(0).at(1).toMap();
    EXPECT_EQ(properties.value(QStringLiteral("PlaybackStatus")).toString(),
              QStringLiteral("Playing"));
    EXPECT_DOUBLE_EQ(properties.value(QStringLiteral("Volume")).toDouble(), 0.5);
    EXPECT_EQ(qdbus_cast<QVariantMap>(properties.value(QStringLiteral("Metadata")))
                  .value(QStringLiteral("xesam:title"))
                  .toString(),
              QStringLiteral("Dancing Queen"));

    // Moved by the position slider: the next look notices the jump.
    player.time = 120 * 44100;
    mpris.checkForChanges();
    ASSERT_TRUE(seeked.wait(5000));
    EXPECT_EQ(seeked.at(0).at(0).toLongLong(), 120000000);

    // Asked for over the bus: said at once.
    call(kPlayer, QStringLiteral("SetPosition"),
         {QVariant::fromValue(mpris::trackId(player.song)), qlonglong(30000000)});
    ASSERT_TRUE(seeked.count() > 1 || seeked.wait(5000));
    EXPECT_EQ(seeked.at(1).at(0).toLongLong(), 30000000);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MprisOnTheBus, ASecondPlayerTakesANameOfItsOwn) {
    // Another process would have a connection of its own.
    FakeMediaPlayer other;
    Mpris second(other);
    ASSERT_TRUE(second.start(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"))));
    EXPECT_EQ(second.serviceName(),
              kService + QStringLiteral(".instance") + QString::number(getpid()));
}

} // namespace quavera::test

#include "MprisBusTest.moc"
