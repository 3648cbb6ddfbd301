// What the user is told when the library is not as it should be: a library file that gave no
// library, songs whose files are missing, and Find Missing Songs, which looks for them under
// other folders and offers the one that holds most of them as the music folder.
#include "app/controller/Controller.h"
#include "app/library/LoadMessage.h"
#include "app/library/MusicFolder.h"
#include "app/library/SongFiles.h"
#include "app/ui/MyTableView.h"
#include "app/ui/NoticeBar.h"
#include "platform/core/Defaults.h"
#include "platform/core/Dialogs.h"
#include "platform/core/ImageNames.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <thread>

namespace quavera {

namespace {

// The library file last loaded, so that a file which was there and is gone is reported even at
// the default path.
const QString kLastLibraryFileKey = QStringLiteral("QuaveraLastLibraryFile");
const QString kDefaultLibraryPath = QStringLiteral("~/Music/iTunes/iTunes Music Library.xml");

QString number(std::size_t n) {
    return QLocale::system().toString(static_cast<qulonglong>(n));
}

// The first level of folders of a place where disks are mounted.
void addMountedDisks(const QString& place, std::vector<std::string>& folders) {
    for (const QFileInfo& disk : QDir(place).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders.push_back(disk.absoluteFilePath().toStdString());
}

struct MissingCheck {
    std::vector<bool> missing; // by song, in the order of the songs checked
    std::optional<MusicFolderProposal> proposal;
};

} // namespace

void Controller::wireLibraryProblems() {
    missingCountTimer_.setSingleShot(true);
    missingCountTimer_.setInterval(0);
    connect(&missingCountTimer_, &QTimer::timeout, this, [this] { updateMissingCount(); });
    connect(menu.findMissingSongs, &QAction::triggered, this,
            [this] { findMissingSongs(menu.findMissingSongs); });
}

bool Controller::libraryFileExpected(const std::string& file) const {
    if (defaults_.objectForKey(QString::fromLatin1(QuaveraLibraryPathKey)).isValid() ||
        libPath->text() != kDefaultLibraryPath)
        return true;
    return defaults_.objectForKey(kLastLibraryFileKey).toString().toStdString() == file;
}

void Controller::reportLoad(const PreparedLibrary& prepared) {
    loadedLibraryFile_ = prepared.file;
    const LibraryContent& content = prepared.content;
    if (content.status == LoadStatus::Loaded) {
        noticeBar->dismiss();
        const QString file = QString::fromStdString(prepared.file);
        if (defaults_.objectForKey(kLastLibraryFileKey).toString() != file)
            defaults_.setObjectForKey(file, kLastLibraryFileKey);
        return;
    }
    // With no iTunes file where none was asked for, the library is Quavera's own.
    if (content.status == LoadStatus::Unreadable && content.fault.errorNumber == ENOENT &&
        !libraryFileExpected(prepared.file)) {
        noticeBar->dismiss();
        return;
    }
    noticeBar->showNotice(QString::fromStdString(loadFailureMessage(prepared.file, content)));
}

bool Controller::isRowDimmed(const MyTableView* table, int row) const {
    if (table != mainList || row < 0 || row >= static_cast<int>(library_.records().size()))
        return false;
    SongObj& song = *library_.records()[static_cast<std::size_t>(row)];
    const bool known = song.fileState != SongObj::FileState::Unknown;
    const bool missing = songFileMissing(song);
    // A row seen for the first time may add to the count; many rows are counted at once.
    if (!known && missing && !missingCountTimer_.isActive())
        missingCountTimer_.start();
    return missing;
}

PropertyValue Controller::statusImageOf(int row) const {
    PropertyValue value = library_.songValue("i", row);
    const auto* image = std::get_if<Image>(&value);
    if (image && image->name.empty() && isRowDimmed(mainList, row))
        return Image{images::missing};
    return value;
}

void Controller::updateMissingCount() {
    missingCountTimer_.stop();
    updateStatusLine();
}

std::vector<std::string> Controller::missingSongSearchFolders() const {
    std::vector<std::string> folders;
    const auto add = [&folders](const QString& folder) {
        if (!folder.isEmpty())
            folders.push_back(QDir::cleanPath(folder).toStdString());
    };
    if (!musicFolder->text().isEmpty()) {
        const QString chosen =
            QString::fromStdString(expandTilde(musicFolder->text().toStdString()));
        add(chosen);
        add(QFileInfo(chosen).path());
    }
    for (const std::string& folder : watchedFolders())
        add(QString::fromStdString(folder));
    const QString libraryFolder = QFileInfo(QString::fromStdString(loadedLibraryFile_)).path();
    add(libraryFolder);
    add(QFileInfo(libraryFolder).path());
    add(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    add(QDir::homePath());
    const QString user = qEnvironmentVariable("USER");
    addMountedDisks(QStringLiteral("/media/") + user, folders);
    addMountedDisks(QStringLiteral("/run/media/") + user, folders);
    addMountedDisks(QStringLiteral("/mnt"), folders);
    return folders;
}

void Controller::findMissingSongs(QObject*) {
    SongList songs = library_.fullArray();
    std::vector<std::string> paths;
    paths.reserve(songs.size());
    for (const SongRef& song : songs)
        paths.push_back(song->properties().fpath);
    noticeBar->showNotice(tr("Checking the files of %1 songs…").arg(number(songs.size())));
    std::thread([post = findMissingPost_.poster(), paths = std::move(paths),
                 folders = missingSongSearchFolders(), url = library_.libraryMusicFolderUrl(),
                 local = library_.musicFolder(), songs = std::move(songs), this]() mutable {
        MissingCheck check;
        check.missing.reserve(paths.size());
        std::vector<MissingSong> missing;
        for (const std::string& path : paths) {
            const bool gone = fileIsMissing(path);
            check.missing.push_back(gone);
            if (gone)
                missing.push_back({path, restInMusicFolder(path, url, local)});
        }
        const auto isFile = [](const std::string& path) { return !fileIsMissing(path); };
        check.proposal = proposeMusicFolder(missing, folders, isFile);
        post([this, songs = std::move(songs), check = std::move(check)] {
            missingSongsChecked(songs, check.missing, check.proposal);
        });
    }).detach();
}

void Controller::missingSongsChecked(const SongList& songs, const std::vector<bool>& missing,
                                     const std::optional<MusicFolderProposal>& proposal) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        songs[i]->fileState =
            missing[i] ? SongObj::FileState::Missing : SongObj::FileState::Present;
        count += missing[i] ? 1 : 0;
    }
    mainList->reloadData();
    updateMissingCount();
    if (count == 0) {
        noticeBar->showNotice(tr("The files of all %1 songs are there.").arg(number(songs.size())));
        return;
    }
    if (!proposal) {
        noticeBar->showNotice(tr("%1 of %2 songs are missing, and no other folder holds most of "
                                 "them.")
                                  .arg(number(count), number(songs.size())));
        return;
    }
    const QString folder = QString::fromStdString(proposal->folder);
    noticeBar->showNotice(
        tr("%1 of %2 songs are missing; %3 of them are in “%4”.")
            .arg(number(count), number(songs.size()), number(proposal->found), folder));
    const int answer = Dialogs::shared().runAlert(
        {AlertStyle::Informational,
         tr("Use “%1” as the music folder?").arg(folder),
         tr("%1 of the %2 missing songs are in this folder. The library will be read again "
            "with its songs found there.")
             .arg(number(proposal->found), number(proposal->missing)),
         {tr("Use This Folder"), tr("Cancel")}});
    if (answer != 0)
        return;
    noticeBar->dismiss();
    musicFolder->setText(folder);
    if (storeMusicFolder())
        loadLibrary();
}

} // namespace quavera
