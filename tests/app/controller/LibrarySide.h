#pragma once
// Quavera's own library with the user's store and preferences, and no window: what the
// controller's feature classes work on.

#include "app/controller/StoreSession.h"
#include "app/library/Library.h"
#include "platform/core/Defaults.h"
#include "tests/app/import/SongFixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace quavera::test {

class LibrarySide {
public:
    LibrarySide() { start(); }

    // As at the next start: the store closed, opened again and the library read from it.
    void restart() {
        session.reset();
        start();
    }

    SongRef songAt(const std::string& path) const {
        for (const SongRef& song : library->fullArray())
            if (song->properties().fpath == path)
                return song;
        return nullptr;
    }

    TemporaryFolder folder;
    Defaults defaults{QString::fromStdString(folder / "defaults.conf")};
    std::unique_ptr<StoreSession> session;
    std::unique_ptr<Library> library;

private:
    void start() {
        session = std::make_unique<StoreSession>(folder / "library.sqlite");
        // No library file there: the library is Quavera's own.
        store::ShownLibrary shown = session->read(folder / "no library.xml");
        session->adopt(shown.libraryKey);
        library = std::make_unique<Library>();
        library->loadLibraryContent(std::move(shown.content));
        // As the application wires them: every change to the library reaches the store.
        library->setListener(session->libraryListener());
    }
};

// Runs the event loop until done, for at most half a minute.
inline void runUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(done()) << "not done within half a minute";
}

} // namespace quavera::test
