#include "controller.h"

#include "abi/DecoderPluginAbi.h"
#include "ttaenc/tta_error.h"

#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ardelio {
namespace {

// The temporary file lives in a private directory; not following links and
// refusing anything but a regular file keeps a planted name from
// redirecting the write.
FILE* open_temp_wav() {
    char path[PATH_MAX];
    if (quavera_temp_wav_path(path, sizeof path) != 0)
        return nullptr;
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fchmod(fd, 0600) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* out = fdopen(fd, "wb");
    if (out == nullptr)
        close(fd);
    return out;
}

} // namespace

Controller::Controller() : console_(std_console_) {}

Controller::Controller(ttaenc::Console& console, ttaenc::DecodeOptions options)
    : console_(console), options_(options) {}

int Controller::decode(FILE* stream) {
    if (stream == nullptr) {
        ttaenc::tta_error(console_, ttaenc::READ_ERROR);
        return ttaenc::DECOMPRESS_FAILED;
    }
    FILE* outstream = open_temp_wav();
    if (outstream == nullptr) {
        ttaenc::tta_error(console_, ttaenc::WRITE_ERROR);
        return ttaenc::DECOMPRESS_FAILED;
    }
    int result = decompress(stream, outstream);
    // Data still buffered is written by fclose; losing it is a write error.
    if (fclose(outstream) != 0 && result == ttaenc::DECOMPRESS_DONE) {
        ttaenc::tta_error(console_, ttaenc::WRITE_ERROR);
        result = ttaenc::DECOMPRESS_FAILED;
    }
    return result;
}

int Controller::decompress(FILE* fdin, FILE* outS) {
    ttaenc::FileSource source(fdin);
    if (!source.ok()) {
        ttaenc::tta_error(console_, ttaenc::READ_ERROR);
        return ttaenc::DECOMPRESS_FAILED;
    }
    ttaenc::FileSink sink(outS);
    return ttaenc::decompress(source, sink, console_, options_);
}

} // namespace ardelio
