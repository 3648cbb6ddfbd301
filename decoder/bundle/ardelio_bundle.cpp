// The bundle's exported entry points: the plain-C plug-in ABI over Controller
// (whole-file decode) and over FrameStream (streaming).
#include "abi/DecoderPluginAbi.h"
#include "controller.h"
#include "ttaenc/frame_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#define ARDELIO_EXPORT extern "C" __attribute__((visibility("default")))

// The controller's console reference points at a member of the same object, so a handle has to
// stay where it was allocated and is passed around by pointer only.
struct quavera_decoder {
    ardelio::Controller controller;
};

ARDELIO_EXPORT int quavera_decoder_abi_version(void) {
    return QUAVERA_DECODER_ABI_VERSION;
}

// A failed allocation or a throwing constructor becomes null, which decode and stream_open both
// answer with an error.
ARDELIO_EXPORT quavera_decoder* quavera_decoder_create(void) {
    try {
        return new quavera_decoder{};
    } catch (...) {
        return nullptr;
    }
}

// A null stream is not caught here: the controller reports it as a read error and returns its own
// failure code.
ARDELIO_EXPORT int quavera_decoder_decode(quavera_decoder* decoder, FILE* stream) {
    if (decoder == nullptr)
        return -1;
    try {
        return decoder->controller.decode(stream);
    } catch (...) {
        // No exception may cross the C boundary into the host.
        return -1;
    }
}

ARDELIO_EXPORT void quavera_decoder_destroy(quavera_decoder* decoder) {
    delete decoder;
}

// Version 2: streams decoded on demand, each with its own codec state.
struct quavera_decoder_stream {
    // Sole owner of the codec state, so deleting the handle ends the stream. Nothing of the
    // decoder is kept here.
    std::unique_ptr<ttaenc::FrameStream> frames;
};

namespace {

// Cuts the text to fit and terminates it: ten characters into a buffer of 4 leave three and the
// NUL. The size check also keeps error_size - 1 from wrapping around at zero.
void copy_error(const std::string& text, char* error, size_t error_size) {
    if (error == nullptr || error_size == 0)
        return;
    const size_t n = std::min(text.size(), error_size - 1);
    std::memcpy(error, text.data(), n);
    error[n] = '\0';
}

} // namespace

ARDELIO_EXPORT quavera_decoder_stream* quavera_decoder_stream_open(quavera_decoder* decoder, int fd,
                                                                   quavera_stream_format* format,
                                                                   char* error, size_t error_size) {
    // Emptied first, so a successful open does not leave the caller's old text in the buffer.
    copy_error("", error, error_size);
    if (decoder == nullptr || format == nullptr) {
        copy_error("no decoder or format given", error, error_size);
        return nullptr;
    }
    try {
        auto source = std::make_unique<ttaenc::OwnedFdSource>(fd);
        if (!source->ok()) {
            copy_error(std::string("cannot read the file: ") + std::strerror(errno), error,
                       error_size);
            return nullptr;
        }
        std::string why;
        auto frames = ttaenc::FrameStream::open(std::move(source), &why);
        if (!frames) {
            copy_error(why, error, error_size);
            return nullptr;
        }
        // The format is filled in before frames is moved into the handle, because the pointer is
        // null afterwards. On the failure paths above, format stays untouched.
        const auto& hdr = frames->header();
        format->sample_rate = hdr.SampleRate;
        format->channels = hdr.NumChannels;
        format->bits_per_sample = hdr.BitsPerSample;
        format->bytes_per_sample = frames->layout().byte_size;
        format->is_float = frames->layout().is_float;
        format->total_frames = frames->total_frames();
        return new quavera_decoder_stream{std::move(frames)};
    } catch (...) {
        // Every exception ends up with this text, whatever its type.
        copy_error("out of memory", error, error_size);
        return nullptr;
    }
}

// A null buffer is accepted only with a count of zero. Exceptions turn into the same -1 as bad
// arguments.
ARDELIO_EXPORT long quavera_decoder_stream_read(quavera_decoder_stream* stream, void* buffer,
                                                size_t frames) {
    if (stream == nullptr || (buffer == nullptr && frames != 0))
        return -1;
    try {
        return stream->frames->read(static_cast<uint8_t*>(buffer), frames);
    } catch (...) {
        return -1;
    }
}

// Turns the codec's true or false into the C convention of 0 or -1; a null handle and an exception
// give -1 too.
ARDELIO_EXPORT int quavera_decoder_stream_seek(quavera_decoder_stream* stream, uint64_t frame) {
    if (stream == nullptr)
        return -1;
    try {
        return stream->frames->seek(frame) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

ARDELIO_EXPORT void quavera_decoder_stream_close(quavera_decoder_stream* stream) {
    delete stream;
}
