#include "app/controller/StoreSession.h"

namespace quavera {

StoreSession::StoreSession(const std::string& path) {
    store::OpenOutcome outcome = store::LibraryStore::open(path);
    message_ = std::move(outcome.message);
    store_ = std::move(outcome.store);
    if (store_) {
        writer_ = std::make_unique<store::StoreWriter>(*store_);
        recorder_ = std::make_unique<store::ChangeRecorder>(*writer_);
    }
}

StoreSession::~StoreSession() {
    recorder_.reset();
    writer_.reset();
}

store::ShownLibrary StoreSession::read(const std::string& path) {
    // Changes still on their way to the store must be in it before it is read.
    flush();
    return store::readShownLibrary(path, store_.get(), takesInOwnLibrary_.exchange(true));
}

void StoreSession::adopt(const std::string& libraryKey) {
    libraryKey_ = libraryKey;
    // A file that could not be read has no key: nothing done to it is kept.
    if (recorder_)
        recorder_->setLibraryKey(libraryKey_);
}

store::ChangeRecorder* StoreSession::recorder() {
    return libraryKey_.empty() ? nullptr : recorder_.get();
}

bool StoreSession::isAddedHere(const SongObj& song) {
    if (libraryKey_ == store::ownLibraryKey)
        return true;
    if (!store_)
        return false;
    flush(); // a song added a moment ago is in the store
    return store_->isImportedSong(libraryKey_, song.properties().history.persistentID);
}

store::ScanStamps StoreSession::scanStamps() {
    if (!store_ || libraryKey_.empty())
        return {};
    flush();
    return store_->readScanStamps(libraryKey_);
}

std::unordered_set<std::string> StoreSession::removedFiles() {
    if (!store_ || libraryKey_.empty())
        return {};
    flush();
    return store_->readRemovedFiles(libraryKey_);
}

void StoreSession::songPlayed(const SongRef& song) {
    if (recorder_ && song)
        recorder_->songPlayed(*song);
}

void StoreSession::songSkipped(const SongRef& song) {
    if (recorder_ && song)
        recorder_->songSkipped(*song);
}

void StoreSession::playQueueChanged(const SongList& upNext, const SongList& history) {
    if (store::ChangeRecorder* kept = recorder())
        kept->playQueueChanged(upNext, history);
}

store::KeptPlayQueue StoreSession::keptPlayQueue() {
    if (!store_ || libraryKey_.empty())
        return {};
    flush();
    return store_->readPlayQueue(libraryKey_);
}

void StoreSession::flush() {
    if (writer_)
        writer_->flush();
}

} // namespace quavera
