// Adding music to the library, Quavera's own library and the welcome shown while it is empty.
#include "app/controller/Controller.h"
#include "app/controller/DemoSongs.h"
#include "app/controller/MusicAdder.h"
#include "app/controller/NotAddedFiles.h"
#include "app/import/AudioFileKind.h"
#include "app/library/LibraryPlaylist.h"
#include "app/ui/FileDrop.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/NotAddedWindow.h"
#include "app/ui/NoticeBar.h"
#include "app/ui/WelcomePanel.h"
#include "platform/core/Defaults.h"
#include "platform/core/Dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <utility>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(addLog, "quavera.add")

std::vector<std::string> stdPaths(const QStringList& paths) {
    std::vector<std::string> result;
    // Relative paths are made absolute against the current directory; symbolic links are not
    // resolved.
    for (const QString& path : paths)
        result.push_back(QFileInfo(path).absoluteFilePath().toStdString());
    return result;
}

// Writes the count with the locale's digit grouping, 1234 as "1,234" in US English. The cast picks
// one toString overload on platforms where size_t is another type.
QString formatted(std::size_t count) {
    return QLocale().toString(static_cast<qulonglong>(count));
}
} // namespace

// Makes the adder and the demo songs, then connects the menu, the welcome buttons and file drops
// to them. storeSession_ must already be settled, because the adder is given its raw pointer here.
// The handlers capture this, so the controller has to outlive their use.
void Controller::wireAddMusic() {
    MusicAdder::Handlers handlers;
    handlers.libraryLoading = [this] { return isLoadingLibrary(); };
    handlers.joined = [this](const SongList& songs, bool madeLibraryPlaylist) {
        songsJoined(songs, madeLibraryPlaylist);
    };
    handlers.progress = [this](std::size_t done, std::size_t total) {
        // A total of 0 stands for a count not yet known, so no "0 of 0" is shown.
        showAddingProgress(total == 0
                               ? tr("Looking for music…")
                               : tr("Adding %1 of %2").arg(formatted(done), formatted(total)));
    };
    handlers.finished = [this](const importer::ImportResult& result) { addingFinished(result); };
    musicAdder_ = std::make_unique<MusicAdder>(library_, storeSession_.get(), std::move(handlers));
    wireDemoSongs();

    connect(menu.addFolderToLibrary, &QAction::triggered, this,
            [this] { addFolderToLibrary(menu.addFolderToLibrary); });
    connect(menu.addFilesToLibrary, &QAction::triggered, this,
            [this] { addFilesToLibrary(menu.addFilesToLibrary); });
    connect(menu.chooseLibrary, &QAction::triggered, this,
            [this] { openITunesLibrary(menu.chooseLibrary); });
    connect(cancelAddingButton, &QToolButton::clicked, this,
            [this] { cancelAdding(cancelAddingButton); });
    QPushButton* folder = welcomePanel->addMusicFolderButton();
    connect(folder, &QPushButton::clicked, this, [this, folder] { addFolderToLibrary(folder); });
    QPushButton* file = welcomePanel->openITunesLibraryButton();
    connect(file, &QPushButton::clicked, this, [this, file] { openITunesLibrary(file); });
    QPushButton* demo = welcomePanel->playDemoSongsButton();
    connect(demo, &QPushButton::clicked, this, [this, demo] { playDemoSongs(demo); });
    // Dropped files and folders take the same way as those chosen in the panels, through addMusic.
    new FileDropTarget(mainWindow, [this](const QStringList& paths) { addMusic(paths); });
}

void Controller::addFolderToLibrary(QObject*) {
    OpenPanelRequest request;
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = true;
    // A cancelled panel gives no value; that and an empty choice both leave the library as it is.
    if (const auto chosen = Dialogs::shared().runOpenPanel(request); chosen && !chosen->isEmpty())
        addMusic(*chosen);
}

void Controller::addFilesToLibrary(QObject*) {
    OpenPanelRequest request;
    request.allowsMultipleSelection = true;
    // The panel offers the extensions the importer itself lists, so the two cannot drift apart.
    // The length is passed because a string_view need not end in a null character.
    for (const std::string_view extension : importer::soundFileExtensions())
        request.allowedTypes << QString::fromLatin1(extension.data(),
                                                    static_cast<qsizetype>(extension.size()));
    if (const auto chosen = Dialogs::shared().runOpenPanel(request); chosen && !chosen->isEmpty())
        addMusic(*chosen);
}

void Controller::addMusic(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    // Without a recorder the songs are still added and can be seen; the warning is the only sign
    // that they will not be kept.
    if (!recorder())
        qCWarning(addLog, "no library store: the songs added now are not kept");
    // Shown before add(), so that progress reported from within add() replaces this text and not
    // the other way round.
    showAddingProgress(tr("Looking for music…"));
    musicAdder_->add(stdPaths(paths));
    showWelcomeWhenEmpty();
}

// The null check covers calls made before wireAddMusic has created the adder.
bool Controller::isAddingMusic() const {
    return musicAdder_ && musicAdder_->isAdding();
}

// One button serves both kinds of work that use the progress line, so it stops an import and the
// making of demo songs alike.
void Controller::cancelAdding(QObject*) {
    musicAdder_->cancel();
    demoSongs_->stop();
}

// True when the table shows the library's own playlist in full. With text in the search field it
// shows results instead, whatever row is selected. The row is checked against both ends before it
// is used as an index, as there may be no selection.
bool Controller::showsLibraryPlaylist() const {
    const int row = sourceList->selectedRow();
    const auto& lists = library_.playLists();
    return searchField->text().isEmpty() && row >= 0 && row < static_cast<int>(lists.size()) &&
           lists[static_cast<std::size_t>(row)].properties().img.name == image::library;
}

// Called with songs that have just joined the library, while the import may still be running. If
// another playlist or a search is on show, the table is left alone; addingFinished runs the search
// again at the end.
void Controller::songsJoined(const SongList& songs, bool madeLibraryPlaylist) {
    if (madeLibraryPlaylist) {
        // The library had no playlist of its own: the one made for it is the first row.
        sourceList->reloadData();
        sourceList->selectRow(0, false);
        rebuildShownList();
    } else if (showsLibraryPlaylist()) {
        // At the end while the import runs; in the sort order once it is done.
        library_.records().insert(library_.records().end(), songs.begin(), songs.end());
        mainList->reloadData();
    }
    showWelcomeWhenEmpty();
}

void Controller::showAddingProgress(const QString& text) {
    addingText->setText(text);
    displayLine->setCurrentWidget(addingView);
}

void Controller::addingFinished(const importer::ImportResult& result) {
    // If music is still being added at this point, the progress stays on show; otherwise the line
    // goes back to its first page.
    if (!isAddingMusic())
        displayLine->setCurrentIndex(0);
    // Puts the songs that songsJoined appended into the current sort order; followingSelection
    // wraps the sort because it moves rows.
    if (showsLibraryPlaylist())
        followingSelection([&] { library_.sortWithDescriptor(library_.currentSort()); });
    else if (!searchField->text().isEmpty())
        search(searchField);
    qCInfo(addLog,
           "added %zu songs; %zu already in the library, %zu not sound files, %zu could "
           "not be read%s",
           result.added.size(), result.skipped.size() + result.changed.size(),
           result.notSoundFiles.size(), result.unreadable.size(),
           result.cancelled ? " (stopped)" : "");
    for (const importer::UnreadableFile& file : result.unreadable)
        qCWarning(addLog, "could not add %s: %s", file.path.c_str(), file.reason.c_str());
    if (const QString notice = notAddedNotice(result); !notice.isEmpty()) {
        // The list is built now and captured by value, since result is only a reference and the
        // button may be pressed long after this call. The window is made at the first press and
        // used again after that.
        noticeBar->showNotice(notice, tr("Show List…"), [this, list = notAddedList(result)] {
            if (!notAddedWindow_)
                notAddedWindow_ = new NotAddedWindow(mainWindow);
            notAddedWindow_->showList(list);
        });
    }
    showWelcomeWhenEmpty();
}

void Controller::libraryShown() {
    showWelcomeWhenEmpty();
    // The callback is taken out before it is called, so it runs for one library only, and one that
    // it sets itself is kept for the next.
    if (auto then = std::exchange(afterLibraryShown_, {}))
        then();
}

void Controller::showWelcomeWhenEmpty() {
    // A library that is loading or being added to does not count as empty, so the welcome does not
    // show while songs are still on their way.
    const bool empty = library_.fullArray().empty() && !isLoadingLibrary() && !isAddingMusic();
    songArea->setCurrentWidget(empty ? static_cast<QWidget*>(welcomePanel) : songView());
}

void Controller::openITunesLibrary(QObject*) {
    OpenPanelRequest request;
    request.allowedTypes = {QStringLiteral("xml")};
    const auto chosen = Dialogs::shared().runOpenPanel(request);
    if (!chosen || chosen->isEmpty())
        return;
    libPath->setText(chosen->first());
    // Kept as a preference, so the chosen file is also the library that preferredLibrary names for
    // the command line tool.
    defaults_.setObjectForKey(chosen->first(), QString::fromLatin1(QuaveraLibraryPathKey));
    loadLibrary();
}

// The making of the demo songs uses the same progress line as an import. When a file is ready it
// is loaded as a library of its own, not added to the current one.
void Controller::wireDemoSongs() {
    DemoSongs::Handlers handlers;
    handlers.ready = [this](const QString& file) { loadDemoLibrary(file); };
    handlers.makingStarted = [this] { showAddingProgress(tr("Making the demo songs…")); };
    handlers.makingEnded = [this] { displayLine->setCurrentIndex(0); };
    handlers.failed = [](const QString& title, const QString& detail) {
        Dialogs::shared().runAlert({AlertStyle::Warning, title, detail, {tr("OK")}});
    };
    demoSongs_ = DemoSongs::ofMainBundle(std::move(handlers));
}

void Controller::playDemoSongs(QObject*) {
    demoSongs_->findOrMake();
}

// Unlike openITunesLibrary, this writes no preference, so the user's own library stays the one
// named there.
void Controller::loadDemoLibrary(const QString& file) {
    libPath->setText(file);
    // Has to come before loadLibrary, as it concerns the library loaded next.
    if (storeSession_)
        storeSession_->visitNextLibrary();
    // Set before the load starts, because libraryShown picks it up when the library is there. It
    // plays the first song shown, and does nothing if the list is empty.
    afterLibraryShown_ = [this] {
        if (library_.records().empty())
            return;
        mainList->selectRow(0, false);
        playSelected(nullptr);
    };
    loadLibrary();
}

} // namespace quavera
