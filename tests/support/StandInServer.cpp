/*
 * Reads HTTP requests off loopback connections, records and announces each one, and writes back a
 * canned JSON answer. Bytes flow from accept through readFrom, which cuts complete requests off a
 * per-connection buffer with takeRequest, to answer, which takes the front of script_ or falls
 * back to default_. The script and the request log are shared by all connections, so answers go
 * out in the order requests complete, whichever socket they came on. It all runs from socket
 * signals, so the owning thread needs a running event loop.
 */
#include "tests/support/StandInServer.h"

#include <QTcpSocket>

namespace quavera::test {

namespace {

StandInAnswer defaultAnswer(const StandInRequest& request) {
    if (request.path.startsWith("/1/validate-token")) {
        return StandInAnswer::withStatus(
            200, R"({"code":200,"message":"Token valid.","valid":true,"user_name":"standin"})");
    }
    return {};
}

// Splits a whole request off the front of buffer; false while it is not all there.
bool takeRequest(QByteArray& buffer, StandInRequest& request) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return false;
    }
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    request.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
    }
    // A missing or non-numeric length counts as 0, so such a request has an empty body.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // On false the buffer is untouched, so the next call parses the head again from the start;
    // request may already be half filled.
    if (buffer.size() < headEnd + 4 + length) {
        return false;
    }
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    return true;
}

} // namespace

StandInAnswer StandInAnswer::withStatus(int status, QByteArray body) {
    StandInAnswer answer;
    answer.status = status;
    // An empty body becomes one naming the status: withStatus(503) answers {"code":503}.
    answer.body =
        body.isEmpty() ? QByteArray(R"({"code":)") + QByteArray::number(status) + "}" : body;
    return answer;
}

StandInAnswer StandInAnswer::dropped() {
    StandInAnswer answer;
    answer.drop = true;
    return answer;
}

StandInServer::StandInServer(QObject* parent) : QObject(parent), default_(defaultAnswer) {
    connect(&server_, &QTcpServer::newConnection, this, &StandInServer::accept);
}

bool StandInServer::start(quint16 port) {
    return server_.listen(QHostAddress::LocalHost, port);
}

QUrl StandInServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void StandInServer::script(std::initializer_list<StandInAnswer> answers) {
    script_.insert(script_.end(), answers);
}

void StandInServer::setDefault(std::function<StandInAnswer(const StandInRequest&)> answer) {
    default_ = std::move(answer);
}

void StandInServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void StandInServer::readFrom(QTcpSocket* socket) {
    // Unfinished bytes wait in a property of the socket itself, so partial requests on parallel
    // connections can't mix.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    StandInRequest request;
    // A dropped answer aborts the socket, and the state check then leaves any further buffered
    // requests unrecorded and unanswered.
    while (socket->state() == QAbstractSocket::ConnectedState && takeRequest(buffer, request)) {
        requests_.push_back(request);
        // Emitted before answering, so a directly connected slot can still script the answer to
        // this very request.
        Q_EMIT requestReceived(request);
        answer(socket, request);
    }
    socket->setProperty("buffer", buffer);
}

void StandInServer::answer(QTcpSocket* socket, const StandInRequest& request) {
    // Runs even when a scripted answer replaces its result, so a callback set with setDefault sees
    // scripted requests too.
    StandInAnswer answer = default_(request);
    if (!script_.empty()) {
        answer = script_.front();
        script_.pop_front();
    }
    if (answer.drop) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n" +
                      "Content-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(answer.body.size()) + "\r\n";
    for (const auto& [name, value] : answer.headers) {
        head += name + ": " + value + "\r\n";
    }
    socket->write(head + "\r\n" + answer.body);
}

} // namespace quavera::test
