#pragma once

#include "platform/audio/PcmStream.h"
#include "platform/audio/SoundReader.h"

#include <memory>
#include <string>
#include <vector>

struct SwrContext;

namespace quavera {

// A movie's reader over a PcmStream: packed samples to floats, resampled or remixed when
// the output plays another format.
class PcmStreamReader final : public SoundReader {
public:
    // Nullptr when the stream's layout is not one it can play.
    static std::unique_ptr<PcmStreamReader> open(std::unique_ptr<PcmStream> stream);
    ~PcmStreamReader() override;

    AudioFormat sourceFormat() const override { return source_; }
    int64_t totalFrames() const override { return layout_.totalFrames; }
    const char* codecName() const override { return stream_->codecName(); }
    bool setOutputFormat(AudioFormat output) override;
    AudioFormat outputFormat() const override { return output_; }
    bool decodeNext(std::vector<float>& out) override;
    void seek(int64_t frame) override;
    std::string metadata(const std::string&) const override { return {}; }

    // Samples read per decodeNext.
    static constexpr size_t kChunkFrames = 4096;

private:
    explicit PcmStreamReader(std::unique_ptr<PcmStream> stream);
    void toFloats(const uint8_t* bytes, size_t frames, std::vector<float>& out) const;
    bool convert(std::vector<float>& samples, bool flush);

    std::unique_ptr<PcmStream> stream_;
    PcmLayout layout_;
    AudioFormat source_;
    AudioFormat output_;
    SwrContext* swr_ = nullptr; // only when output_ differs from source_
    std::vector<uint8_t> bytes_;
    std::vector<float> floats_;
    bool ended_ = false;
};

} // namespace quavera
