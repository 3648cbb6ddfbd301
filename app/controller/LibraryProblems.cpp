// What the user is told when the library is not as it should be: a library file that gave no
// library, songs whose files are missing, and Find Missing Songs, which looks for them under
// other folders and offers where most of them are: the music folder, or another folder of the
// library's paths mapped to one on this computer.
#include "app/controller/Controller.h"
#include "app/controller/WatchedFolders.h"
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
#include <cerrno>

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

} // namespace

void Controller::wireLibraryProblems() {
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
    // A row shown before the check has come to its song is looked at now.
    return songFileMissing(*library_.records()[static_cast<std::size_t>(row)]);
}

PropertyValue Controller::statusImageOf(int row) const {
    PropertyValue value = library_.songValue("i", row);
    const auto* image = std::get_if<Image>(&value);
    if (image && image->name.empty() && isRowDimmed(mainList, row))
        return Image{images::missing};
    return value;
}

void Controller::missingSongsChanged() {
    mainList->viewport()->update();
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
    for (const std::string& folder : watchedFolders_->folders())
        add(QString::fromStdString(folder));
    const QString libraryFolder =
        QFileInfo(QString::fromStdString(libraryLoading_.loadedFile())).path();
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
    const SongList& songs = library_.fullArray();
    noticeBar->showNotice(tr("Checking the files of %1 songs…").arg(number(songs.size())));
    missingSongs_.find(songs, missingSongSearchFolders(),
                       [this](const MissingSongs::Search& found) { missingSongsFound(found); });
}

void Controller::missingSongsFound(const MissingSongs::Search& found) {
    const std::size_t songs = found.songs.size();
    if (found.missing == 0) {
        noticeBar->showNotice(tr("The files of all %1 songs are there.").arg(number(songs)));
        return;
    }
    if (!found.proposal) {
        noticeBar->showNotice(tr("%1 of %2 songs are missing, and no other folder holds most of "
                                 "them.")
                                  .arg(number(found.missing), number(songs)));
        return;
    }
    const FolderMappingProposal& proposal = *found.proposal;
    const QString from = QString::fromStdString(proposal.mapping.from);
    const QString to = QString::fromStdString(proposal.mapping.to);
    // The library's own music folder, when it lies inside the folder found, becomes the music
    // folder on this computer, which the preferences show.
    const auto libraryFolder = library_.libraryMusicFolderUrl()
                                   ? libraryMusicFolder(*library_.libraryMusicFolderUrl())
                                   : std::nullopt;
    QString localMusicFolder;
    if (libraryFolder) {
        const std::string image = mapThrough(libraryFolder->path, proposal.mapping);
        if (image != libraryFolder->path)
            localMusicFolder = QString::fromStdString(image);
    }
    const QString shownFolder = localMusicFolder.isEmpty() ? to : localMusicFolder;
    noticeBar->showNotice(
        tr("%1 of %2 songs are missing; %3 of them are in “%4”.")
            .arg(number(found.missing), number(songs), number(proposal.found), shownFolder));
    const QString question = localMusicFolder.isEmpty()
                                 ? tr("Look for the songs of “%1” in “%2”?").arg(from, to)
                                 : tr("Use “%1” as the music folder?").arg(localMusicFolder);
    const int answer = Dialogs::shared().runAlert(
        {AlertStyle::Informational,
         question,
         tr("%1 of the %2 missing songs are there: the songs of “%3” are in “%4”. The library "
            "will be read again with its songs found there.")
             .arg(number(proposal.found), number(proposal.missing), from, to),
         {tr("Use This Folder"), tr("Cancel")}});
    if (answer != 0)
        return;
    noticeBar->dismiss();
    musicFolders_.addMapping(shownLibraryKey(), proposal.mapping);
    if (!localMusicFolder.isEmpty()) {
        musicFolder->setText(localMusicFolder);
        storeMusicFolder();
    }
    loadLibrary();
}

} // namespace quavera
