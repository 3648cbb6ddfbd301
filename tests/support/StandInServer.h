#pragma once
// A local HTTP server standing in for the scrobbling services in tests: it records every
// request and answers from a script (a status with headers and body, or a dropped
// connection), then with 200 once the script is used up. It speaks enough HTTP/1.1 for Qt
// Network: Content-Length bodies and kept-alive connections.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <deque>
#include <functional>

class QTcpSocket;

namespace quavera::test {

struct StandInAnswer {
    int status = 200;
    QByteArray body = R"({"status":"ok"})";
    QList<QPair<QByteArray, QByteArray>> headers;
    bool drop = false; // close the connection without answering

    static StandInAnswer withStatus(int status, QByteArray body = {});
    static StandInAnswer dropped();
};

struct StandInRequest {
    QByteArray method;
    QByteArray path;                      // with the query
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

class StandInServer : public QObject {
    Q_OBJECT
public:
    explicit StandInServer(QObject* parent = nullptr);
    // Listens on the loopback interface; port 0 picks a free one.
    bool start(quint16 port = 0);
    QUrl url() const;

    // Answers given to the next requests, in order, whatever their path.
    void script(std::initializer_list<StandInAnswer> answers);
    void script(const StandInAnswer& answer) { script({answer}); }
    // What answers once the script is used up; by default 200 with a body by path
    // (validate-token: a valid token of user "standin").
    void setDefault(std::function<StandInAnswer(const StandInRequest&)> answer);

    const QList<StandInRequest>& requests() const { return requests_; }

Q_SIGNALS:
    void requestReceived(const quavera::test::StandInRequest& request);

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const StandInRequest& request);

    QTcpServer server_;
    std::deque<StandInAnswer> script_;
    std::function<StandInAnswer(const StandInRequest&)> default_;
    QList<StandInRequest> requests_;
};

} // namespace quavera::test
