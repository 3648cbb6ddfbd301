#pragma once

#include "abi/DecoderPluginAbi.h"
#include "platform/audio/PcmStream.h"

#include <memory>
#include <string>

namespace quavera {

// The streaming functions of a decoder plug-in of ABI version 2.
struct DecoderStreamEntry {
    quavera_decoder_create_fn create = nullptr;
    quavera_decoder_destroy_fn destroy = nullptr;
    quavera_decoder_stream_open_fn open = nullptr;
    quavera_decoder_stream_read_fn read = nullptr;
    quavera_decoder_stream_seek_fn seek = nullptr;
    quavera_decoder_stream_close_fn close = nullptr;

    bool complete() const { return create && destroy && open && read && seek && close; }
};

// One song decoded on demand by a plug-in: its own plug-in instance and stream.
class PlugInStream final : public PcmStream {
public:
    // Nullptr when the plug-in refuses the file; `error` says why.
    static std::unique_ptr<PlugInStream> open(const DecoderStreamEntry& entry, int fd,
                                              std::string codecName, std::string* error);
    ~PlugInStream() override;
    PlugInStream(const PlugInStream&) = delete;
    PlugInStream& operator=(const PlugInStream&) = delete;

    PcmLayout layout() const override { return layout_; }
    long read(void* out, size_t frames) override;
    bool seek(int64_t frame) override;
    const char* codecName() const override { return codecName_.c_str(); }

private:
    PlugInStream(const DecoderStreamEntry& entry, quavera_decoder* decoder,
                 quavera_decoder_stream* stream, PcmLayout layout, std::string codecName);

    DecoderStreamEntry entry_;
    quavera_decoder* decoder_;
    quavera_decoder_stream* stream_;
    PcmLayout layout_;
    std::string codecName_;
};

} // namespace quavera
