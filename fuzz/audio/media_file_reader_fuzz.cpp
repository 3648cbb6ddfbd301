// A sound file of any bytes: open it, decode it whole, seek about, read its tags.
#include "platform/audio/MediaFileReader.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // FFmpeg's complaints about every broken input would cost more than the
    // decoding; a callback, since the reader sets its own log level.
    av_log_set_callback([](void*, int, const char*, va_list) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        "/tmp/quavera-media-file-reader-fuzz-" + std::to_string(getpid());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    auto reader = quavera::MediaFileReader::open(path);
    if (!reader)
        return 0;
    std::vector<float> out;
    for (int chunks = 0; chunks < 64 && reader->decodeNext(out); ++chunks)
        out.clear();
    reader->seek(reader->totalFrames() / 2);
    reader->decodeNext(out);
    reader->seek(0);
    reader->decodeNext(out);
    reader->metadata("title");
    return 0;
}
