// Any bytes as a library file, then the operations the song table runs on what was loaded.
#include "app/library/Library.h"
#include "app/library/TrackItems.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Compares two loads by value. The sizes are checked first because the loops index both sides by
// a's count. Tracks are compared through properties(), since separate loads need not share track
// objects.
bool sameContent(const quavera::LibraryContent& a, const quavera::LibraryContent& b) {
    if (a.status != b.status || a.fault.reason != b.fault.reason || a.fault.line != b.fault.line ||
        a.fault.column != b.fault.column || a.musicFolder != b.musicFolder ||
        a.libraryPersistentID != b.libraryPersistentID ||
        a.fullArray.size() != b.fullArray.size() || a.playLists.size() != b.playLists.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.fullArray.size(); ++i) {
        if (!(a.fullArray[i]->properties() == b.fullArray[i]->properties())) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.playLists.size(); ++i) {
        if (!(a.playLists[i].properties() == b.playLists[i].properties())) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The tracks read in three parts, from two offsets the input picks, read as one reader
    // reads them.
    std::vector<std::size_t> starts;
    if (size >= 4) {
        // Each offset is a little-endian 16-bit number reduced to lie inside the input: with 1000
        // bytes, E8 03 is 1000 and becomes 0. Four bytes are needed to read both; shorter input
        // leaves starts empty. Sorting puts the offsets in file order, and they may be equal.
        starts = {(data[0] | data[1] << 8) % size, (data[2] | data[3] << 8) % size};
        std::sort(starts.begin(), starts.end());
    }
    if (!sameContent(quavera::readLibrary(bytes, quavera::TracksSplit{}),
                     quavera::readLibrary(bytes, quavera::TracksSplit{false, starts}))) {
        std::abort();
    }
    quavera::Library library;
    const auto status = library.loadLibraryFromData(bytes);
    if (status != quavera::LoadStatus::Loaded &&
        (!library.fullArray().empty() || !library.playLists().empty())) {
        std::abort(); // a failed load must leave the empty library
    }
    // Four rows at most keep a run short when the input declares many playlists.
    for (int row = 0; row < library.numberOfRowsInSourceList() && row < 4; ++row) {
        library.showList(row);
    }
    // The text is "aé" in UTF-8, so the search also meets a character of two bytes.
    library.search("a\xC3\xA9");
    library.search("ss");
    library.sortWithDescriptor({"name", true});
    library.sortWithDescriptor({"rating", false});
    // The row count is asked for after the searches and sorts, so only rows the table then has are
    // read.
    for (int row = 0; row < library.numberOfRowsInSongTable() && row < 4; ++row) {
        library.songValue("fpath", row);
        library.songValue("rating", row);
    }
    // The same bytes also go to the track item reader, whether or not they loaded as a library.
    quavera::trackItemsFromPlist(bytes);
    return 0;
}
