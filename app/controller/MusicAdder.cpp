/*
 * Brings songs into the library by two routes that meet in join(), which compares them by file
 * path. With add(), an import job fills a mailbox under its mutex, and a timer empties it on the
 * owner's thread, so the library is not touched by the worker. With open(), the files are read
 * before the call returns. While a library is loading, paths and opened songs are set aside until
 * libraryArrived() releases them.
 */
#include "app/controller/MusicAdder.h"

#include "app/controller/StoreSession.h"
#include "app/import/ImportedSong.h"
#include "app/library/Library.h"
#include "app/library/PersistentID.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <ctime>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(openLog, "quavera.open")

constexpr int kDeliveryIntervalMs = 200;

SongList songsOf(const std::vector<importer::SongDescription>& descriptions) {
    SongList songs;
    songs.reserve(descriptions.size());
    for (const importer::SongDescription& description : descriptions)
        songs.push_back(std::make_shared<SongObj>(importer::songPropertiesOf(description)));
    return songs;
}
} // namespace

// What the worker thread has read and not yet handed over.
struct MusicAdder::Mailbox {
    std::mutex mutex;
    std::vector<importer::SongDescription> songs;
    std::size_t done = 0;
    std::size_t total = 0;
    // Stays empty while the import runs; once filled, it tells deliver() that the job has ended.
    std::optional<importer::ImportResult> result;
};

MusicAdder::MusicAdder(Library& library, StoreSession* session, Handlers handlers)
    : library_(library), session_(session), handlers_(std::move(handlers)) {
    timer_.setInterval(kDeliveryIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { deliver(); });
}

MusicAdder::~MusicAdder() {
    job_.reset();
}

void MusicAdder::add(std::vector<std::string> paths) {
    if (isAdding() || (handlers_.libraryLoading && handlers_.libraryLoading())) {
        waiting_.insert(waiting_.end(), paths.begin(), paths.end());
        return;
    }
    start(std::move(paths));
}

void MusicAdder::cancel() {
    // Cleared first so that the end of this import does not start the waiting paths. The job stays
    // set until deliver() collects its result, so isAdding() remains true until then.
    waiting_.clear();
    if (job_)
        job_->cancel();
}

importer::KnownFiles MusicAdder::knownUnder(const std::vector<std::string>& paths) const {
    importer::KnownFiles known = importer::knownFilesUnder(library_.fullArray(), paths);
    if (session_)
        known.removedByUser = session_->removedFiles();
    return known;
}

void MusicAdder::start(std::vector<std::string> paths) {
    // Shared with the callbacks, which hold the mailbox and not this object.
    auto mailbox = std::make_shared<Mailbox>();
    mailbox_ = mailbox;
    importer::ImportCallbacks callbacks;
    callbacks.songRead = [mailbox](const importer::SongDescription& song) {
        std::lock_guard lock(mailbox->mutex);
        mailbox->songs.push_back(song);
    };
    callbacks.progress = [mailbox](std::size_t done, std::size_t total) {
        std::lock_guard lock(mailbox->mutex);
        mailbox->done = done;
        mailbox->total = total;
    };
    // Must be worked out before paths is moved into the job, and here rather than on the worker,
    // because it reads the library.
    importer::KnownFiles known = knownUnder(paths);
    job_ = std::make_unique<importer::ImportJob>(std::move(paths), std::move(known),
                                                 std::move(callbacks),
                                                 [mailbox](importer::ImportResult result) {
                                                     std::lock_guard lock(mailbox->mutex);
                                                     mailbox->result = std::move(result);
                                                 });
    timer_.start();
}

void MusicAdder::deliver() {
    std::vector<importer::SongDescription> read;
    std::size_t done = 0;
    std::size_t total = 0;
    std::optional<importer::ImportResult> result;
    {
        // Swapping keeps the lock short: the worker can go on filling the mailbox while the batch
        // joins. Songs and result are taken together, so songs stored before the result join
        // before finished is called.
        std::lock_guard lock(mailbox_->mutex);
        read.swap(mailbox_->songs);
        done = mailbox_->done;
        total = mailbox_->total;
        result.swap(mailbox_->result);
    }
    if (!read.empty()) {
        // Joining may make a playlist. If there were 5 before and 6 after, the handler is told
        // that one was made.
        const std::size_t sourceRows = library_.playLists().size();
        const Joined joined = join(songsOf(read));
        if (!joined.added.empty() && handlers_.joined)
            handlers_.joined(joined.added, library_.playLists().size() != sourceRows);
    }
    if (!result) {
        if (handlers_.progress)
            handlers_.progress(done, total);
        return;
    }
    timer_.stop();
    // Released before the handler runs, so isAdding() is false there and the handler may call
    // add() itself. The result is a local copy and outlives the job.
    job_.reset();
    if (handlers_.finished)
        handlers_.finished(*result);
    // Checked again because the finished handler may have started another import. The exchange
    // empties waiting_ first, as add() may put the same paths back when a library is loading.
    if (!waiting_.empty() && !isAdding())
        add(std::exchange(waiting_, {}));
}

SongList MusicAdder::open(const QStringList& paths) {
    std::vector<std::string> absolute;
    for (const QString& path : paths)
        absolute.push_back(QFileInfo(path).absoluteFilePath().toStdString());
    // Everything given is read: which of it the library holds is known by path in join().
    const std::atomic<bool> neverCancelled{false};
    const importer::ImportResult read =
        importer::importPaths(absolute, importer::KnownFiles{}, {}, neverCancelled);
    for (const importer::UnreadableFile& file : read.unreadable)
        qCWarning(openLog, "Cannot play %s: %s", file.path.c_str(), file.reason.c_str());
    for (const std::string& file : read.notSoundFiles)
        qCWarning(openLog, "Cannot play %s: not a sound file", file.c_str());
    SongList songs = songsOf(read.added);
    // Songs joined now would be lost to the library being read, so the new songs are returned
    // unjoined and also kept for libraryArrived().
    if (!(handlers_.libraryLoading && handlers_.libraryLoading()))
        return join(songs).records;
    handedOverWhileLoading_.insert(handedOverWhileLoading_.end(), songs.begin(), songs.end());
    return songs;
}

bool MusicAdder::libraryArrived(SongList handedOver) {
    handedOverWhileLoading_.insert(handedOverWhileLoading_.end(), handedOver.begin(),
                                   handedOver.end());
    const bool joined = !handedOverWhileLoading_.empty();
    if (joined)
        join(std::exchange(handedOverWhileLoading_, {}));
    // Comes after the join above, so that the known files gathered for the next import include the
    // songs just joined.
    if (!waiting_.empty() && !isAdding())
        add(std::exchange(waiting_, {}));
    return joined;
}

MusicAdder::Joined MusicAdder::join(const SongList& songs) {
    // The keys are views into the songs' own path strings. The map holds the songs too, but their
    // paths must not change while it is in use.
    std::unordered_map<std::string_view, SongRef> held;
    held.reserve(library_.fullArray().size() + songs.size());
    for (const SongRef& song : library_.fullArray())
        held.emplace(song->properties().fpath, song);
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    Joined joined;
    for (const SongRef& song : songs) {
        // If the library holds A and the songs are A, B and B again, records becomes the held A,
        // then the first B twice, and added holds B once. A new song enters the map at once, which
        // catches repeats within the batch.
        const auto [found, isNew] = held.emplace(song->properties().fpath, song);
        joined.records.push_back(found->second);
        if (!isNew)
            continue;
        // Only songs that are new get an identity and a date; a record already held keeps its own.
        // The batch shares one date.
        song->properties().history.persistentID = newPersistentID();
        song->properties().history.dateAdded = now;
        joined.added.push_back(song);
    }
    if (joined.added.empty())
        return joined;
    library_.addSongs(joined.added);
    return joined;
}

} // namespace quavera
