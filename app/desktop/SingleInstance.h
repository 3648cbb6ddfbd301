#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quavera {

// One Quavera per user session: the first start holds a lock in the user's runtime directory
// for its whole life and listens on a socket beside it; a later start finds the lock taken
// and hands its files to the first over that socket instead of running a second writer of
// the user's data. The directory is private to the user (0700), so only the user's own
// processes reach the socket.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,    // this process runs the application
        HandedOver, // another instance took the files; this process ends
        NoAnswer    // another instance runs but did not take them
    };

    // $XDG_RUNTIME_DIR/quavera, or Qt's fallback runtime directory without the variable.
    static QString defaultDirectory();

    explicit SingleInstance(QString directory = defaultDirectory(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands paths to the instance holding it (waiting for it to listen,
    // a few seconds at most). Primary also when the guard cannot work at all (no runtime
    // directory): one Quavera too many is better than none. An empty list asks the running
    // instance only to come to the front.
    Role claim(const QStringList& paths);

    QString socketPath() const;

Q_SIGNALS:
    // Another start asked for these files (possibly none): come to the front, play them.
    void filesReceived(const QStringList& paths);

private:
    bool listen();
    bool handOver(const QStringList& paths);
    void accept();

    QString directory_;
    int lockFd_ = -1;
    QLocalServer server_;
};

} // namespace quavera
