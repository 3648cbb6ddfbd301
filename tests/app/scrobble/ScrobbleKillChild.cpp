// Test helper: plays a 60-second song through the scrobbler with ListenBrainz at URL until its
// listen counts, writes "counted" to standard output, and waits to be killed.
//   scrobble_kill_child STORE URL

#include "app/scrobble/ListenBrainz.h"
#include "app/scrobble/Scrobbler.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: scrobble_kill_child STORE URL\n", stderr);
        return 2;
    }
    quavera::store::OpenOutcome opened = quavera::store::LibraryStore::open(argv[1]);
    if (!opened.store) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return 1;
    }
    quavera::scrobble::Scrobbler scrobbler(*opened.store);
    std::vector<std::unique_ptr<quavera::scrobble::ListenService>> services;
    services.push_back(std::make_unique<quavera::scrobble::ListenBrainz>(QUrl(argv[2]), "TOKEN"));
    scrobbler.useServices(std::move(services));
    QObject::connect(&scrobbler, &quavera::scrobble::Scrobbler::listenCounted,
                     [] { (void)!::write(STDOUT_FILENO, "counted\n", 8); });
    quavera::scrobble::Listen song;
    song.artist = "Killed";
    song.title = "Before Sending";
    song.durationMs = 60'000;
    scrobbler.songStarted(song, 1'700'000'777);
    for (std::int64_t at = 100; at <= 31'000; at += 100) {
        scrobbler.playedTo(at);
    }
    return app.exec();
}
