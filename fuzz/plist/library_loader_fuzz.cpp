// Any bytes as a library file, then the operations the song table runs on what was loaded.
#include "app/library/Library.h"
#include "app/library/TrackItems.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quavera::Library library;
    const auto status = library.loadLibraryFromData(bytes);
    if (status != quavera::LoadStatus::Loaded &&
        (!library.fullArray().empty() || !library.playLists().empty())) {
        std::abort(); // a failed load must leave the empty library
    }
    for (int row = 0; row < library.numberOfRowsInSourceList() && row < 4; ++row) {
        library.showList(row);
    }
    library.search("a\xC3\xA9");
    library.search("ss");
    library.sortWithDescriptor({"name", true});
    library.sortWithDescriptor({"rating", false});
    for (int row = 0; row < library.numberOfRowsInSongTable() && row < 4; ++row) {
        library.songValue("fpath", row);
        library.songValue("rating", row);
    }
    quavera::trackItemsFromPlist(bytes);
    return 0;
}
