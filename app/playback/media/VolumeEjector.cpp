/*
 * Unmounts a volume and ejects its medium in two separate ways. The UDisks2 way is a chain of
 * blocking D-Bus calls: the device path gives a block object, which is unmounted, and that
 * object's Drive property gives the drive to eject. The kernel way unmounts with a system call,
 * then sends the opened device an eject ioctl. Both unmount first, because a drive with a mounted
 * file system is in use.
 */
#include "app/playback/media/VolumeEjector.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QVariantMap>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace quavera {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");

// Blocks the calling thread until the reply or a timeout. A failure comes back as a message of
// another type than ReplyMessage, so callers test the type before reading arguments.
QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::systemBus().call(message);
}

QString blockObjectFor(const QString& device) {
    const QDBusMessage reply =
        call(QStringLiteral("/org/freedesktop/UDisks2/Manager"),
             QStringLiteral("org.freedesktop.UDisks2.Manager"), QStringLiteral("ResolveDevice"),
             {QVariantMap{{QStringLiteral("path"), device}}, QVariantMap{}});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Qt hands over an array of object paths still marshalled, hence the cast through
    // QDBusArgument.
    const auto objects =
        qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst().value<QDBusArgument>());
    return objects.isEmpty() ? QString() : objects.constFirst().path();
}

QString driveObjectFor(const QString& block) {
    const QDBusMessage reply =
        call(block, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {QStringLiteral("org.freedesktop.UDisks2.Block"), QStringLiteral("Drive")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    const QString path = qvariant_cast<QDBusObjectPath>(value).path();
    // UDisks2 gives the path "/" for a block device without a drive; callers get an empty string
    // for it, as for a failed call.
    return path == QLatin1String("/") ? QString() : path;
}

} // namespace

EjectResult ejectWithUDisks(const QString& device) {
    // UDisks2 starts on demand, so only a failed call tells that it is missing.
    if (!QDBusConnection::systemBus().isConnected())
        return EjectResult::Unavailable;
    const QString block = blockObjectFor(device);
    if (block.isEmpty())
        return EjectResult::Unavailable;
    const QDBusMessage unmounted = call(block, QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                                        QStringLiteral("Unmount"), {QVariantMap{}});
    // UDisks2 has recognised the device by now, so from here on a failed call is a refusal, no
    // longer Unavailable.
    if (unmounted.type() != QDBusMessage::ReplyMessage)
        return EjectResult::Refused;
    const QString drive = driveObjectFor(block);
    // With no drive behind the block object there is nothing to eject, and unmounting was the
    // whole job.
    if (drive.isEmpty())
        return EjectResult::Done;
    const QDBusMessage ejected = call(drive, QStringLiteral("org.freedesktop.UDisks2.Drive"),
                                      QStringLiteral("Eject"), {QVariantMap{}});
    return ejected.type() == QDBusMessage::ReplyMessage ? EjectResult::Done : EjectResult::Refused;
}

bool ejectWithKernel(const QString& mountPoint, const QString& device) {
    // Flags of 0 ask for an ordinary unmount, which fails while files on the volume are in use.
    if (::umount2(QFile::encodeName(mountPoint).constData(), 0) != 0)
        return false;
    if (!device.startsWith(QLatin1String("/dev/")))
        return true;
    // O_NONBLOCK opens a CD drive even when it reports no medium ready.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The result tells of the unmounting, which has succeeded by now, so a device that cannot be
    // opened still gives true.
    if (fd < 0)
        return true;
    ::ioctl(fd, CDROMEJECT, 0);
    ::close(fd);
    return true;
}

} // namespace quavera
