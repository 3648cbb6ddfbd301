/*
 * Decides by a file lock which process is the primary one, and carries file lists to it over a
 * local socket. claim() either takes the lock and listens, or acts as a client: it sends one line
 * of JSON and waits for an acknowledgement. The primary reads such lines in accept() and emits
 * filesReceived, which needs a running event loop.
 */
#include "app/desktop/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(instanceLog, "quavera.instance")

constexpr int kHandOverTimeoutMs = 5000;
// A request names files, never megabytes of anything.
constexpr qint64 kMaxRequestBytes = 1 << 20;
const QByteArray kAcknowledgement = QByteArrayLiteral("ok\n");

QByteArray encodeRequest(const QStringList& paths) {
    // Compact JSON escapes any newline inside a path, so the one added here can only mean the end
    // of the request. An empty list is sent as [] and a newline.
    return QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact) + '\n';
}

// All or nothing: one entry that is not a string rejects the whole request, while an empty array
// is valid and gives an empty list.
std::optional<QStringList> decodeRequest(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        paths << value.toString();
    }
    return paths;
}

// The directory made private to the user; an existing one must already be.
bool preparePrivateDirectory(const QString& directory) {
    const QByteArray path = QFile::encodeName(directory);
    // An existing directory is no failure yet; the checks below decide whether it will do.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in the directory's place is refused. Any
    // group or other permission bit fails too: 0750 & 077 leaves 050.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}
} // namespace

QString SingleInstance::defaultDirectory() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/quavera");
}

SingleInstance::SingleInstance(QString directory, QObject* parent)
    : QObject(parent), directory_(std::move(directory)) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock. The other way round, a new instance could take the lock and
    // listen, and then lose its socket file to this close.
    if (server_.isListening())
        server_.close(); // removes the socket file
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString SingleInstance::socketPath() const {
    return directory_ + QStringLiteral("/instance.socket");
}

SingleInstance::Role SingleInstance::claim(const QStringList& paths) {
    if (directory_.isEmpty() || !preparePrivateDirectory(directory_)) {
        qCWarning(instanceLog, "No private runtime directory (%s): another Quavera may run",
                  qUtf8Printable(directory_));
        return Role::Primary;
    }
    const QByteArray lockPath = QFile::encodeName(directory_ + QStringLiteral("/instance.lock"));
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor, which would hold
    // the lock after this process ends.
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        qCWarning(instanceLog, "Cannot open %s: another Quavera may run", lockPath.constData());
        return Role::Primary;
    }
    // The lock lasts as long as lockFd_ stays open, and the kernel drops it when the process dies,
    // so a crash leaves no stale lock. LOCK_NB makes a taken lock fail at once instead of
    // blocking.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        // Whatever socket is left there belongs to an instance that has ended.
        listen();
        return Role::Primary;
    }
    ::close(lockFd_);
    lockFd_ = -1;
    return handOver(paths) ? Role::HandedOver : Role::NoAnswer;
}

// Call only with the lock held, since it removes whatever socket file exists before binding its
// own.
bool SingleInstance::listen() {
    QLocalServer::removeServer(socketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath())) {
        qCWarning(instanceLog, "Cannot listen on %s: %s", qUtf8Printable(socketPath()),
                  qUtf8Printable(server_.errorString()));
        return false;
    }
    return true;
}

bool SingleInstance::handOver(const QStringList& paths) {
    // One budget of 5000 ms for connecting, sending and waiting together: if connecting takes
    // 2000, 3000 remain for the rest.
    const QDeadlineTimer deadline(kHandOverTimeoutMs);
    // The holder of the lock may not be listening yet.
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        socket.abort();
        // A missing socket fails immediately, so without this pause the loop would spin until the
        // deadline.
        QThread::msleep(50);
    }
    socket.write(encodeRequest(paths));
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray reply;
    while (!reply.endsWith('\n') && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        reply += socket.readAll();
    }
    // A primary that rejects the request closes without replying, which leaves reply empty and so
    // gives false.
    return reply == kAcknowledgement;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces; nothing is consumed until its newline is there, and
            // an unfinished one over the limit ends the connection.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequestBytes)
                    socket->abort();
                return;
            }
            const auto paths = decodeRequest(socket->readLine(kMaxRequestBytes));
            if (!paths) {
                socket->abort();
                return;
            }
            // The acknowledgement says the request was understood, not that the files could be
            // played. disconnectFromServer still sends pending bytes, where abort would discard
            // them.
            socket->write(kAcknowledgement);
            socket->disconnectFromServer();
            Q_EMIT filesReceived(*paths);
        });
    }
}

} // namespace quavera
