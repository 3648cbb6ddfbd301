/*
 * Turns packed PCM into interleaved floats in the format the output plays. Each decodeNext reads
 * one chunk of bytes, widens it to floats and passes it through the resampler, which exists only
 * while source and output formats differ. At the end of the stream the resampler is drained once,
 * and a seek rebuilds it. The stream is checked and a first output format set before a reader is
 * handed out.
 */
#include "platform/audio/PcmStreamReader.h"

#include <QtGlobal>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace quavera {

std::unique_ptr<PcmStreamReader> PcmStreamReader::open(std::unique_ptr<PcmStream> stream) {
    // Checked first, as the constructor calls into the stream without a test.
    if (!stream || !stream->layout().valid())
        return nullptr;
    std::unique_ptr<PcmStreamReader> reader(new PcmStreamReader(std::move(stream)));
    if (!reader->setOutputFormat(reader->preferredOutput()))
        return nullptr;
    return reader;
}

// The layout is read through stream_, since the parameter has been moved from by then; this relies
// on stream_, layout_ and source_ being declared in that order.
PcmStreamReader::PcmStreamReader(std::unique_ptr<PcmStream> stream)
    : stream_(std::move(stream)),
      layout_(stream_->layout()), source_{layout_.sampleRate, layout_.channels} {}

PcmStreamReader::~PcmStreamReader() {
    swr_free(&swr_);
}

bool PcmStreamReader::setOutputFormat(AudioFormat output) {
    if (!output.valid())
        return false;
    // Also sets swr_ to null, so with equal formats convert() leaves the samples as they are.
    swr_free(&swr_);
    output_ = output;
    if (output_ == source_)
        return true;
    AVChannelLayout in, out;
    av_channel_layout_default(&in, source_.channels);
    av_channel_layout_default(&out, output_.channels);
    int rc = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, output_.sampleRate, &in,
                                 AV_SAMPLE_FMT_FLT, source_.sampleRate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (rc >= 0)
        rc = swr_init(swr_);
    if (rc < 0)
        swr_free(&swr_);
    return swr_ != nullptr;
}

// Appends to `out`, scaling integers by half their range: the 8-bit values 0, 128 and 255 become
// -1.0, 0.0 and 0.9921875.
void PcmStreamReader::toFloats(const uint8_t* p, size_t frames, std::vector<float>& out) const {
    const size_t n = frames * size_t(layout_.channels);
    const size_t at = out.size();
    out.resize(at + n);
    float* dst = out.data() + at;
    switch (layout_.bytesPerSample) {
    case 1:
        for (size_t i = 0; i < n; ++i)
            dst[i] = float(int(p[i]) - 128) / 128.0f;
        break;
    case 2:
        for (size_t i = 0; i < n; ++i)
            dst[i] = float(int16_t(uint16_t(p[2 * i] | p[2 * i + 1] << 8))) / 32768.0f;
        break;
    case 3:
        for (size_t i = 0; i < n; ++i) {
            const uint32_t u =
                uint32_t(p[3 * i]) | uint32_t(p[3 * i + 1]) << 8 | uint32_t(p[3 * i + 2]) << 16;
            // Moves the 24-bit sign to bit 31 and shifts back to extend it: bytes FF FF FF give
            // -1, not 16777215.
            dst[i] = float(int32_t(u << 8) >> 8) / 8388608.0f;
        }
        break;
    default:
        for (size_t i = 0; i < n; ++i) {
            const uint32_t u = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 |
                               uint32_t(p[4 * i + 2]) << 16 | uint32_t(p[4 * i + 3]) << 24;
            if (layout_.isFloat)
                std::memcpy(&dst[i], &u, 4);
            else
                dst[i] = float(double(int32_t(u)) / 2147483648.0);
        }
        break;
    }
}

// Resamples `samples` in place; `flush` drains what the resampler still holds.
bool PcmStreamReader::convert(std::vector<float>& samples, bool flush) {
    if (!swr_)
        return true;
    const int inFrames = int(samples.size() / size_t(source_.channels));
    // The estimate counts what the resampler still holds, so even a flush with no input gets room
    // for it.
    const int room = swr_get_out_samples(swr_, inFrames) + 16;
    std::vector<float> converted(size_t(room) * size_t(output_.channels));
    uint8_t* dst = reinterpret_cast<uint8_t*>(converted.data());
    const uint8_t* src = reinterpret_cast<const uint8_t*>(samples.data());
    const int got = flush ? swr_convert(swr_, &dst, room, nullptr, 0)
                          : swr_convert(swr_, &dst, room, &src, inFrames);
    if (got < 0)
        return false;
    converted.resize(size_t(got) * size_t(output_.channels));
    samples.swap(converted);
    return true;
}

// Appends to `out`. The last call returns false yet may still add the drained samples, so the
// caller must look at `out` either way.
bool PcmStreamReader::decodeNext(std::vector<float>& out) {
    if (ended_)
        return false;
    bytes_.resize(kChunkFrames * layout_.frameBytes());
    const long got = stream_->read(bytes_.data(), kChunkFrames);
    // Emptied before the branch, because the end case below passes it on with no input of its own.
    floats_.clear();
    if (got > 0) {
        toFloats(bytes_.data(), size_t(got), floats_);
        if (convert(floats_, false))
            out.insert(out.end(), floats_.begin(), floats_.end());
        return true;
    }
    if (got < 0)
        qWarning("Quavera: the %s stream ended early, damaged or unreadable", stream_->codecName());
    ended_ = true;
    if (convert(floats_, true))
        out.insert(out.end(), floats_.begin(), floats_.end());
    return false;
}

void PcmStreamReader::seek(int64_t frame) {
    // A successful seek lets a stream that had ended be read again; after a failed one decodeNext
    // returns false at once.
    ended_ = !stream_->seek(frame);
    // The resampler's delay line holds samples of the old position.
    if (swr_)
        setOutputFormat(output_);
}

} // namespace quavera
