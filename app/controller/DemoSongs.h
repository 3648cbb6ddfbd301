#pragma once
// The demo library of the README's run command: the one made before, else made by the demo
// maker (a script run as a child process) in the user's own folder.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace quavera {

class DemoSongs {
public:
    struct Handlers {
        std::function<void(const QString& libraryFile)> ready;
        std::function<void()> makingStarted;
        // The maker ended, whatever came of it.
        std::function<void()> makingEnded;
        std::function<void(const QString& title, const QString& detail)> failed;
    };
    struct Maker {
        QString script;  // the demo maker, run by python3
        QString encoder; // the TTA encoder it is given
    };

    // folders: where the library is looked for, in this order; it is made in the last. Every
    // handler is set.
    DemoSongs(QStringList folders, Maker maker, Handlers handlers);
    DemoSongs(const DemoSongs&) = delete;
    DemoSongs& operator=(const DemoSongs&) = delete;
    // The demo songs of the application's bundle.
    static std::unique_ptr<DemoSongs> ofMainBundle(Handlers handlers);

    // The library made before is ready at once; else it is made, unless it is being made.
    void findOrMake();
    // Ends the maker; nothing is then reported but makingEnded.
    void stop();
    bool isMaking() const;

    static QString libraryFileName();

private:
    void make();
    void makerFinished(const QString& folder, int exitCode, QProcess::ExitStatus status);

    QStringList folders_;
    Maker maker_;
    Handlers handlers_;
    std::unique_ptr<QProcess> process_;
};

} // namespace quavera
