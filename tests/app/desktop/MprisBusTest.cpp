// MPRIS on a private session bus (the test runs under dbus-run-session), asked from a
// connection of its own as a desktop would ask.
#include "app/desktop/Mpris.h"
#include "app/desktop/MprisProperties.h"
#include "tests/app/desktop/FakeMediaPlayer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace quavera::test {

// Receives the two signals of the player's object.
class BusListener : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // Qt's D-Bus connections deliver to slots named by text, while QSignalSpy watches signals, so
    // each slot passes its arguments on as a signal. The list of invalidated properties is
    // dropped, as no test looks at it.
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        Q_EMIT changedReceived(interface, changed);
    }
    void seeked(qlonglong position) { Q_EMIT seekedReceived(position); }
    void trackAdded(const QVariantMap& metadata, const QDBusObjectPath& after) {
        Q_EMIT trackAddedReceived(metadata, after);
    }
    void trackRemoved(const QDBusObjectPath& id) { Q_EMIT trackRemovedReceived(id); }
    // The second argument, the current track, is left out of the signal passed on.
    void trackListReplaced(const QList<QDBusObjectPath>& tracks, const QDBusObjectPath&) {
        Q_EMIT trackListReplacedReceived(tracks);
    }
Q_SIGNALS:
    void trackAddedReceived(const QVariantMap& metadata, const QDBusObjectPath& after);
    void trackRemovedReceived(const QDBusObjectPath& id);
    void trackListReplacedReceived(const QList<QDBusObjectPath>& tracks);
    void changedReceived(const QString& interface, const QVariantMap& changed);
    void seekedReceived(qlonglong position);
};

namespace {

using Calls = std::vector<std::string>;
// The first player on the bus gets exactly this name; a further one gets a suffix, as the last
// test shows.
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.quavera");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
// Get, Set and PropertiesChanged belong to this standard interface, which takes the name of the
// interface meant as its first argument.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackList = QStringLiteral("org.mpris.MediaPlayer2.TrackList");

class MprisOnTheBus : public testing::Test {
protected:
    void SetUp() override {
        // Without a session bus nothing below could work, so this is checked first and the message
        // says how to run the test.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run under dbus-run-session";
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(mpris.start());
        // The plain name also shows that no other player holds it on this bus; the calls below are
        // all addressed to it.
        ASSERT_EQ(mpris.serviceName(), kService);
    }

    // A call from the desktop's side; the player's side answers from the event loop.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& args) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(args);
        // Caller and player live in the same thread. BlockWithGui keeps the event loop running
        // during the wait, so the player can answer; a plain blocking call would sit there until
        // the 5000 ms ran out.
        return client.call(message, QDBus::BlockWithGui, 5000);
    }
    QVariant get(const QString& interface, const QString& name) {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // The reply wraps the value in a D-Bus variant, which is taken off here. After an error
        // reply this yields an invalid QVariant instead of failing on a missing argument.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // Only properties of the player interface are set. The value is wrapped in QDBusVariant
    // because Set expects a variant as its third argument, and the bare value would give the call
    // another signature.
    void set(const QString& name, const QVariant& value) {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Set"),
                                        {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    QVariantMap metadata() {
        // A map inside a variant arrives still packed as a QDBusArgument, so it needs qdbus_cast
        // to be unpacked.
        return qdbus_cast<QVariantMap>(get(kPlayer, QStringLiteral("Metadata")));
    }

    // A named connection is separate from the default session connection, so calls and signals
    // really pass over the bus.
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
    FakeMediaPlayer player;
    // Built from `player`, so it has to come after it; start() in SetUp() then puts it on the bus.
    Mpris mpris{player};
};

} // namespace

TEST_F(MprisOnTheBus, TheRootInterfaceNamesThePlayer) {
    EXPECT_EQ(get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Quavera"));
    EXPECT_EQ(get(kRoot, QStringLiteral("DesktopEntry")).toString(), QStringLiteral("quavera"));
    EXPECT_TRUE(get(kRoot, QStringLiteral("CanQuit")).toBool());
    EXPECT_TRUE(get(kRoot, QStringLiteral("CanRaise")).toBool());
    EXPECT_TRUE(get(kRoot, QStringLiteral("HasTrackList")).toBool());
    call(kRoot, QStringLiteral("Raise"), {});
    call(kRoot, QStringLiteral("Quit"), {});
    // Gives work still waiting in the event loop a chance to run before the record is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(player.calls, (Calls{"raise", "quit"}));
}

TEST_F(MprisOnTheBus, MethodsReachThePlayersOperations) {
    player.loadSong(PlaybackState::Playing);
    // The song is already playing, so Play is answered but asks nothing of the player: five
    // methods leave four lines.
    for (const char* method : {"PlayPause", "Play", "Next", "Previous", "Stop"})
        EXPECT_EQ(call(kPlayer, QString::fromLatin1(method), {}).type(), QDBusMessage::ReplyMessage)
            << method;
    // Offsets are in microseconds. The song stands at 10 s, and 4 s back gives 6 s, which is 6 *
    // 44100 = 264600 in the player's units.
    call(kPlayer, QStringLiteral("Seek"), {qlonglong(-4000000)});
    EXPECT_EQ(player.calls, (Calls{"play_pause", "nextSong", "prevSong", "stop",
                                   "seekTo " + std::to_string(6 * 44100)}));
}

TEST_F(MprisOnTheBus, PropertiesHaveTheTypesTheInterfacePrescribes) {
    player.loadSong(PlaybackState::Paused);
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    const QVariant position = get(kPlayer, QStringLiteral("Position"));
    // The exact type matters, since a desktop expects a 64-bit integer here and the player counts
    // in 32 bits. The 10 s of loadSong() become 10000000 microseconds.
    EXPECT_EQ(position.metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(position.toLongLong(), 10000000);
    // The player's volume is a float, which D-Bus has no type for, so it has to be widened to a
    // double.
    EXPECT_EQ(get(kPlayer, QStringLiteral("Volume")).metaType(), QMetaType::fromType<double>());
    const QVariantMap m = metadata();
    // The track ID has to be a D-Bus object path and not plain text, and the length a 64-bit
    // integer.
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
    // The path has to be turned into a proper URL, with the space written as %20. Metadata is put
    // together when it is asked for, so the new art shows without checkForChanges().
    EXPECT_EQ(metadata().value(QStringLiteral("mpris:artUrl")).toString(),
              QStringLiteral("file:///cache/quavera/ab%20cd.png"));
}

TEST_F(MprisOnTheBus, OpenUriPlaysALocalFile) {
    EXPECT_EQ(get(kRoot, QStringLiteral("SupportedUriSchemes")).toStringList(),
              QStringList{QStringLiteral("file")});
    EXPECT_TRUE(get(kRoot, QStringLiteral("SupportedMimeTypes"))
                    .toStringList()
                    .contains(QStringLiteral("audio/x-tta")));
    // Only the first and the last of these name a local file, with no host or with localhost. The
    // other three, a web address, a file on another host and plain text, still get a normal reply
    // but never reach the player.
    for (const char* uri : {"file:///music/a%20b.mp3", "https://example.com/c.mp3",
                            "file://elsewhere/d.mp3", "not a uri", "file://localhost/music/e.mp3"})
        EXPECT_EQ(call(kPlayer, QStringLiteral("OpenUri"), {QString::fromLatin1(uri)}).type(),
                  QDBusMessage::ReplyMessage)
            << uri;
    // The player is handed decoded paths: %20 has become a space and the host is gone.
    EXPECT_EQ(player.calls, (Calls{"openFiles /music/a b.mp3", "openFiles /music/e.mp3"}));
}

TEST_F(MprisOnTheBus, SettingPropertiesGoesThroughTheControls) {
    set(QStringLiteral("Volume"), 0.5);
    set(QStringLiteral("Shuffle"), true);
    set(QStringLiteral("LoopStatus"), QStringLiteral("Playlist"));
    // The loop status "Playlist" is the player's repeat, so it arrives as setRepeat on.
    EXPECT_EQ(player.calls, (Calls{"setVolumeLevel 0.500000", "setShuffle on", "setRepeat on"}));
}

TEST_F(MprisOnTheBus, ChangesAreAnnouncedAndSeeksToo) {
    BusListener listener;
    // The listener is connected before anything changes, because a signal sent earlier would be
    // lost.
    ASSERT_TRUE(client.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"),
                               &listener,
                               SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    ASSERT_TRUE(client.connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), &listener,
                               SLOT(seeked(qlonglong))));
    QSignalSpy changed(&listener, &BusListener::changedReceived);
    QSignalSpy seeked(&listener, &BusListener::seekedReceived);

    player.loadSong(PlaybackState::Playing);
    player.vol = 0.5f;
    // The fake sends no notice of its own changes; this call compares its state with what was last
    // announced and sends the difference.
    mpris.checkForChanges();
    ASSERT_TRUE(changed.wait(5000));
    // The first index picks the emission and the second its argument: here the interface name,
    // below the map of changed values.
    EXPECT_EQ(changed.at(0).at(0).toString(), kPlayer);
    const QVariantMap properties = changed.at(0).at(1).toMap();
    EXPECT_EQ(properties.value(QStringLiteral("PlaybackStatus")).toString(),
              QStringLiteral("Playing"));
    EXPECT_DOUBLE_EQ(properties.value(QStringLiteral("Volume")).toDouble(), 0.5);
    // The metadata is a map inside the map of changes and is still packed, so it needs a cast of
    // its own.
    EXPECT_EQ(qdbus_cast<QVariantMap>(properties.value(QStringLiteral("Metadata")))
                  .value(QStringLiteral("xesam:title"))
                  .toString(),
              QStringLiteral("Dancing Queen"));

    // Moved by the position slider: the next look notices the jump.
    player.time = 120 * 44100;
    // Hardly any time has passed since the last look, so going from 10 s to 120 s cannot be normal
    // playing. It is announced as a seek to 120000000 microseconds.
    mpris.checkForChanges();
    ASSERT_TRUE(seeked.wait(5000));
    EXPECT_EQ(seeked.at(0).at(0).toLongLong(), 120000000);

    // Asked for over the bus: said at once.
    call(kPlayer, QStringLiteral("SetPosition"),
         {QVariant::fromValue(mpris::trackId(player.song)), qlonglong(30000000)});
    // The signal may already have come in while the call above was running the event loop. The
    // count is looked at first, because wait() waits for a further one.
    ASSERT_TRUE(seeked.count() > 1 || seeked.wait(5000));
    EXPECT_EQ(seeked.at(1).at(0).toLongLong(), 30000000);
    // Neither jump may cause another PropertiesChanged: a new position is told through Seeked
    // alone.
    EXPECT_EQ(changed.count(), 1);
}

// The playing song (Track ID 17) with one song in Up Next (30), and a song file to add.
class TrackListOnTheBus : public MprisOnTheBus {
protected:
    void SetUp() override {
        // The base puts the player on the bus while it has no song; the songs are added after
        // that.
        MprisOnTheBus::SetUp();
        player.loadSong(PlaybackState::Playing);
        player.upNext.push_back(SongInfo{QStringLiteral("Waterloo"), QStringLiteral("ABBA"),
                                         QStringLiteral("Gold"), QStringLiteral("/music/w.mp3"), 30,
                                         0, 0, QString()});
        song = dir.filePath(QStringLiteral("added song.flac"));
        QFile file(song);
        // An empty file is enough, since the fake player never opens what it is given. The space
        // in its name makes the tests cover URL encoding as well.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Takes the two songs as the known list, so that a later look announces only what a test
        // changes.
        mpris.checkForChanges();
    }
    // Asks over the bus each time, so the result is the list as a desktop would see it, with the
    // playing song first.
    QStringList tracks() {
        QStringList paths;
        for (const QDBusObjectPath& id :
             qdbus_cast<QList<QDBusObjectPath>>(get(kTrackList, QStringLiteral("Tracks"))))
            paths << id.path();
        return paths;
    }
    // Builds the object path that stands for a song on the bus, so track(17) ends in /Track/17.
    static QString track(int id) {
        return QStringLiteral("/org/quavera/Quavera/Track/") + QString::number(id);
    }
    // Fully encoded, the space becomes %20, the form in which the metadata also gives the address.
    QString uri() const { return QUrl::fromLocalFile(song).toString(QUrl::FullyEncoded); }
    // A desktop's own command-line client, while this side answers from the event loop.
    int gdbus(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("gdbus"),
                      QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                                  QStringLiteral("--dest"), kService,
                                  QStringLiteral("--object-path"), kPath,
                                  QStringLiteral("--method")} +
                          arguments);
        QDeadlineTimer deadline(10000);
        // The client waits for an answer from this very process, so the wait is cut into steps of
        // 10 ms with the event loop run in between. One long wait would keep the answer from being
        // sent.
        while (!process.waitForFinished(10) && !deadline.hasExpired())
            QCoreApplication::processEvents();
        // A client that crashed gives -1, which no test takes for the 0 of success.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir dir;
    QString song;
};

TEST_F(TrackListOnTheBus, GdbusAddTrackAfterThePlayingTrackPutsThatSongNext) {
    BusListener listener;
    ASSERT_TRUE(client.connect(kService, kPath, kTrackList, QStringLiteral("TrackAdded"), &listener,
                               SLOT(trackAdded(QVariantMap, QDBusObjectPath))));
    QSignalSpy added(&listener, &BusListener::trackAddedReceived);
    EXPECT_EQ(tracks(), (QStringList{track(17), track(30)}));
    // The arguments are the file, the track to put it after, and whether to play it at once. Track
    // 17 is the playing song, which is not part of Up Next, so "after 17" means position 0 there.
    ASSERT_EQ(gdbus({kTrackList + QStringLiteral(".AddTrack"), uri(), track(17),
                     QStringLiteral("false")}),
              0);
    EXPECT_EQ(player.calls, (Calls{"queueFile " + song.toStdString() + " at 0"}));
    // The fake gives the added file the ID 500, and it stands between the playing song and the one
    // already waiting.
    EXPECT_EQ(tracks(), (QStringList{track(17), track(500), track(30)}));
    // TrackAdded is awaited after this look at the list, which finds the new entry.
    mpris.checkForChanges();
    ASSERT_TRUE(added.wait(5000));
    EXPECT_EQ(added.at(0).at(0).toMap().value(QStringLiteral("xesam:url")).toString(), uri());
    // The signal also names the track before the new one, so a desktop can put it in the right
    // place.
    EXPECT_EQ(added.at(0).at(1).value<QDBusObjectPath>().path(), track(17));
}

// Only a local regular file that can be read is handed on; every other URI is refused before
// the player sees it.
TEST_F(TrackListOnTheBus, AddTrackTakesOnlyReadableLocalFilesWhereTheyAreAsked) {
    const QString folder = QUrl::fromLocalFile(dir.path()).toString();
    const QString unreadable = dir.filePath(QStringLiteral("locked.flac"));
    QFile locked(unreadable);
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    // Only writing is allowed now. A test run as root can read the file all the same, so the
    // result is looked up below and the case left out if it is readable.
    locked.setPermissions(QFileDevice::WriteOwner);
    const bool rootReadsAll = QFileInfo(unreadable).isReadable();
    // Each entry fails for its own reason: a web address, another host, a device instead of a
    // regular file, a folder, a file that does not exist, and text that is no URI.
    for (const QString& refused : QStringList{
             QStringLiteral("https://example.com/a.mp3"), QStringLiteral("file://elsewhere/b.mp3"),
             QStringLiteral("file:///dev/zero"), folder,
             QString(uri() + QStringLiteral("-missing")), QStringLiteral("not a uri")})
        call(kTrackList, QStringLiteral("AddTrack"),
             {refused, QVariant::fromValue(QDBusObjectPath(track(17))), false});
    if (!rootReadsAll)
        call(kTrackList, QStringLiteral("AddTrack"),
             {QUrl::fromLocalFile(unreadable).toString(),
              QVariant::fromValue(QDBusObjectPath(track(17))), false});
    // Calls that were refused leave no trace in the player, not even a queue request to be turned
    // down.
    EXPECT_EQ(player.calls, Calls{});

    const auto add = [&](const QString& after, bool play) {
        call(kTrackList, QStringLiteral("AddTrack"),
             {uri(), QVariant::fromValue(QDBusObjectPath(after)), play});
    };
    // NoTrack is the path MPRIS reserves for "before everything", so the file goes to position 0
    // and Up Next becomes 500, 30.
    add(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"), false);
    // Track 30 has moved to index 1 by now, so the place after it is 2.
    add(track(30), true);
    // No track 999 exists, so the file goes to the end: three songs are waiting, which makes it
    // position 3.
    add(track(999), false);
    const std::string queued = "queueFile " + song.toStdString();
    EXPECT_EQ(player.calls, (Calls{queued + " at 0", queued + " at 2 play", queued + " at 3"}));
}

TEST_F(TrackListOnTheBus, RemoveTrackAndGoToReachUpNextAndAreAnnounced) {
    BusListener listener;
    ASSERT_TRUE(client.connect(kService, kPath, kTrackList, QStringLiteral("TrackRemoved"),
                               &listener, SLOT(trackRemoved(QDBusObjectPath))));
    ASSERT_TRUE(client.connect(kService, kPath, kTrackList, QStringLiteral("TrackListReplaced"),
                               &listener,
                               SLOT(trackListReplaced(QList<QDBusObjectPath>, QDBusObjectPath))));
    QSignalSpy removed(&listener, &BusListener::trackRemovedReceived);
    QSignalSpy replaced(&listener, &BusListener::trackListReplacedReceived);
    // Track 30 is asked for before 17, the reverse of the playing order, and the answer has to
    // follow the request.
    const QVariantList metadata =
        call(kTrackList, QStringLiteral("GetTracksMetadata"),
             {QVariant::fromValue(
                 QList<QDBusObjectPath>{QDBusObjectPath(track(30)), QDBusObjectPath(track(17))})})
            .arguments();
    const auto maps = qdbus_cast<QList<QVariantMap>>(metadata.value(0));
    ASSERT_EQ(maps.size(), 2);
    EXPECT_EQ(maps[0].value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Waterloo"));
    EXPECT_EQ(maps[1].value(QStringLiteral("xesam:title")).toString(),
              QStringLiteral("Dancing Queen"));

    // Track 30 is the first song in Up Next, so it becomes position 0. The fake leaves it in the
    // queue when asked to play it, which is why it can still be removed below.
    call(kTrackList, QStringLiteral("GoTo"), {QVariant::fromValue(QDBusObjectPath(track(30)))});
    call(kTrackList, QStringLiteral("RemoveTrack"),
         {QVariant::fromValue(QDBusObjectPath(track(17)))}); // the playing song stays
    call(kTrackList, QStringLiteral("RemoveTrack"),
         {QVariant::fromValue(QDBusObjectPath(track(30)))});
    // Removing the playing song, track 17, asks nothing of the player, so only two lines are
    // recorded.
    EXPECT_EQ(player.calls, (Calls{"playQueued 0", "removeQueued 0"}));
    // A single song has gone since the last look, and that is announced as TrackRemoved with its
    // ID.
    mpris.checkForChanges();
    ASSERT_TRUE(removed.wait(5000));
    EXPECT_EQ(removed.at(0).at(0).value<QDBusObjectPath>().path(), track(30));

    // Two songs arrive at once, and such a change is announced as a whole new list instead of one
    // signal per song.
    player.upNext = {SongInfo{QStringLiteral("SOS"), {}, {}, {}, 41, 0, 0, {}},
                     SongInfo{QStringLiteral("Fernando"), {}, {}, {}, 42, 0, 0, {}}};
    mpris.checkForChanges();
    ASSERT_TRUE(replaced.wait(5000));
    // The list holds the playing song and the two new ones. The slot has already received it as a
    // typed list, so a plain cast will do.
    EXPECT_EQ(qvariant_cast<QList<QDBusObjectPath>>(replaced.at(0).at(0)).size(), 3);
}

TEST_F(MprisOnTheBus, ASecondPlayerTakesANameOfItsOwn) {
    // Another process would have a connection of its own.
    FakeMediaPlayer other;
    // The fixture's own player still holds the plain name while this one starts.
    Mpris second(other);
    // A bus name belongs to a connection, and asking again on the one that owns it would succeed.
    // Only with a separate connection is the name found to be taken.
    ASSERT_TRUE(second.start(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"))));
    // The process ID makes the name unique among running players; both players here share one
    // process, so getpid() gives the expected number.
    EXPECT_EQ(second.serviceName(),
              kService + QStringLiteral(".instance") + QString::number(getpid()));
}

} // namespace quavera::test

#include "MprisBusTest.moc"
