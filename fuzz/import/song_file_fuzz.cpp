// Any bytes as a song file: the first byte chooses the name's extension (the content decides
// the kind; the extension only where the content says too little), the rest is the file.
// Reads its description and its cover art.
#include "app/coverart/CoverArt.h"
#include "app/import/TagReader.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr std::array<const char*, 16> kExtensions = {
        "mp3", "m4a", "flac", "ogg", "opus", "wav", "aiff", "tta",
        "wv",  "ape", "mpc",  "wma", "spx",  "mka", "dsf",  "bin"};
    if (size == 0)
        return 0;
    static const std::string stem = "/tmp/song_file_fuzz-" + std::to_string(getpid()) + '.';
    const std::string path = stem + kExtensions[data[0] % kExtensions.size()];
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    quavera::importer::readSongDescription(path);
    quavera::coverart::embeddedCover(path);
    unlink(path.c_str());
    return 0;
}
