#include "app/library/Library.h"

#include "app/library/Display.h"
#include "app/library/MusicFolder.h"

namespace quavera {

namespace {

template <typename List> bool inRange(const List& list, int row) {
    return row >= 0 && static_cast<std::size_t>(row) < list.size();
}

} // namespace

void Library::take(LibraryContent content) {
    mapSongsToMusicFolder(content.fullArray, content.musicFolder, musicFolder_);
    _fullArray = std::move(content.fullArray);
    _playLists = std::move(content.playLists);
    // Folded now, so that the first search is as quick as the next.
    for (const SongRef& song : _fullArray) {
        song->properties().searchFold();
    }
}

LoadStatus Library::loadLibrary(std::string_view libPath) {
    LibraryContent content = readLibraryFile(expandTilde(libPath));
    const LoadStatus status = content.status;
    take(std::move(content));
    return status;
}

LoadStatus Library::loadLibraryFromData(std::string_view bytes) {
    LibraryContent content = readLibrary(bytes);
    const LoadStatus status = content.status;
    take(std::move(content));
    return status;
}

LoadStatus Library::loadLibraryContent(LibraryContent content) {
    const LoadStatus status = content.status;
    take(std::move(content));
    return status;
}

void Library::showList(int sourceRow) {
    if (!inRange(_playLists, sourceRow)) {
        _records.clear();
        return;
    }
    _records = buildSongList(_fullArray,
                             _playLists[static_cast<std::size_t>(sourceRow)].properties().entries);
    sortWithDescriptor({std::string(key::name), true});
}

void Library::search(std::string_view text) {
    _records = searchSongs(_fullArray, text);
    sorter_.sort(_records, sort_, _fullArray);
}

void Library::sortWithDescriptor(const SortDescriptor& sort) {
    sort_ = sort;
    sorter_.sort(_records, sort_, _fullArray);
}

PropertyValue Library::songValue(std::string_view identifier, int row) const {
    if (!inRange(_records, row)) {
        return std::monostate{};
    }
    const SongProperties& p = _records[static_cast<std::size_t>(row)]->properties();
    if (identifier == key::rating) {
        return starImageFor(p.rating);
    }
    if (identifier == key::fpath) {
        return lastPathComponent(p.fpath);
    }
    return p.value(identifier);
}

PropertyValue Library::playListValue(std::string_view identifier, int row) const {
    if (!inRange(_playLists, row)) {
        return std::monostate{};
    }
    return _playLists[static_cast<std::size_t>(row)].properties().value(identifier);
}

void Library::setSongValue(const PropertyValue& value, std::string_view identifier, int row) {
    if (inRange(_records, row)) {
        _records[static_cast<std::size_t>(row)]->properties().setValue(identifier, value);
    }
}

void Library::setPlayListValue(const PropertyValue& value, std::string_view identifier, int row) {
    if (inRange(_playLists, row)) {
        _playLists[static_cast<std::size_t>(row)].properties().setValue(identifier, value);
    }
}

} // namespace quavera
