// The stand-in scrobbling server as a program, for end-to-end tests: answers every request
// with 200 and appends each request's body, one per line, to LOG.
//   standin_server PORT LOG

#include "tests/support/StandInServer.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: standin_server PORT LOG\n", stderr);
        return 2;
    }
    quavera::test::StandInServer server;
    if (!server.start(static_cast<quint16>(QByteArray(argv[1]).toUShort()))) {
        std::fprintf(stderr, "cannot listen on port %s\n", argv[1]);
        return 1;
    }
    QFile log(QString::fromLocal8Bit(argv[2]));
    if (!log.open(QIODevice::Append)) {
        return 1;
    }
    QObject::connect(&server, &quavera::test::StandInServer::requestReceived,
                     [&log](const quavera::test::StandInRequest& request) {
                         log.write(request.method + ' ' + request.path + ' ' +
                                   QByteArray(request.body).replace('\n', ' ') + '\n');
                         log.flush();
                     });
    return app.exec();
}
