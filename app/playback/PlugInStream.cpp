/*
 * Adapts a plug-in's table of C functions to the PcmStream interface. open() makes a decoder,
 * opens a stream on it and turns the reported format into a PcmLayout; the object then owns both
 * handles until its destructor. Reads and seeks go through the object's own copy of the table.
 */
#include "app/playback/PlugInStream.h"

#include <algorithm>
#include <cstdint>

namespace quavera {

std::unique_ptr<PlugInStream> PlugInStream::open(const DecoderStreamEntry& entry, int fd,
                                                 std::string codecName, std::string* error) {
    quavera_decoder* decoder = entry.create();
    if (!decoder) {
        if (error)
            *error = "the decoder made no instance";
        return nullptr;
    }
    quavera_stream_format format{};
    char why[256] = "";
    quavera_decoder_stream* stream = entry.open(decoder, fd, &format, why, sizeof why);
    if (!stream) {
        // With no stream opened, the decoder is the one thing left to release.
        entry.destroy(decoder);
        if (error)
            *error = why;
        return nullptr;
    }
    // A value above INT32_MAX becomes 0 instead of a negative int: 44100 stays 44100, 4294967295
    // gives 0.
    const auto narrow = [](uint32_t v) { return v > uint32_t(INT32_MAX) ? 0 : int(v); };
    PcmLayout layout;
    layout.sampleRate = narrow(format.sample_rate);
    layout.channels = narrow(format.channels);
    layout.bitsPerSample = narrow(format.bits_per_sample);
    layout.bytesPerSample = narrow(format.bytes_per_sample);
    layout.isFloat = format.is_float != 0;
    // Capped before the cast, which would otherwise make a huge count negative.
    layout.totalFrames = int64_t(std::min<uint64_t>(format.total_frames, INT64_MAX));
    return std::unique_ptr<PlugInStream>(
        new PlugInStream(entry, decoder, stream, layout, std::move(codecName)));
}

PlugInStream::PlugInStream(const DecoderStreamEntry& entry, quavera_decoder* decoder,
                           quavera_decoder_stream* stream, PcmLayout layout, std::string codecName)
    : entry_(entry), decoder_(decoder), stream_(stream), layout_(layout),
      codecName_(std::move(codecName)) {}

PlugInStream::~PlugInStream() {
    // The stream was opened on the decoder, so it goes first.
    entry_.close(stream_);
    entry_.destroy(decoder_);
}

long PlugInStream::read(void* out, size_t frames) {
    const long got = entry_.read(stream_, out, frames);
    // A plug-in claiming more than was asked must not make the caller overrun its buffer.
    return got > long(frames) ? -1 : got;
}

bool PlugInStream::seek(int64_t frame) {
    // A negative frame is refused before the cast, which would turn -1 into 18446744073709551615.
    return frame >= 0 && entry_.seek(stream_, uint64_t(frame)) == 0;
}

} // namespace quavera
