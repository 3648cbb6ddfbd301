/*
 * Turns a request to read the library into a background job and passes its result on. The request
 * carries its own copies of the folder choices and shares the store session, so the reader needs
 * nothing from this object. When the job answers, the file name, the store's library key and the
 * folder assignment are settled before the receiver gets the library.
 */
#include "app/controller/LibraryLoading.h"

#include <utility>

namespace quavera {

LibraryLoading::LibraryLoading(MusicFolders& folders, Arrival arrived)
    : folders_(folders), arrived_(std::move(arrived)) {}

void LibraryLoading::start(const std::string& libPath, std::shared_ptr<StoreSession> store,
                           const Shown& shown, ViewRequest view) {
    LoadRequest request;
    request.libPath = libPath;
    MusicFolderChoice folders = folders_.choice();
    // The preference field's folder overrides the kept one in this load's copy only; folders_
    // itself is unchanged.
    if (!shown.libraryKey.empty())
        folders.byLibrary[shown.libraryKey] = shown.musicFolder;
    auto chosen = std::make_shared<const MusicFolderChoice>(std::move(folders));
    request.musicFolderFor = [chosen](const std::string& key) { return chosen->folderFor(key); };
    request.folderMappingsFor = [chosen](const std::string& key) {
        return chosen->mappingsFor(key);
    };
    store_ = std::move(store);
    if (store_)
        request.read = [session = store_](const std::string& file, std::string& key) {
            store::ShownLibrary read = session->read(file);
            key = read.libraryKey;
            return std::move(read.content);
        };
    request.view = std::move(view);
    request.searchFormsLater = true;
    job_.start(std::move(request));
}

void LibraryLoading::holdUntilArrival(const SongList& songs) {
    held_.insert(held_.end(), songs.begin(), songs.end());
}

void LibraryLoading::arrive(PreparedLibrary prepared) {
    loadedFile_ = prepared.file;
    if (store_)
        store_->adopt(prepared.libraryKey);
    folders_.assignUnassignedTo(prepared.libraryKey);
    // Must come last, as it moves prepared away. The exchange empties held_, so the next load does
    // not deliver these songs again.
    arrived_(std::move(prepared), std::exchange(held_, {}));
}

} // namespace quavera
