#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/SoundReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace quavera {

// One sound file decoded through FFmpeg into interleaved floats, one thread at a time.
// Positions are sample frames at the file's own rate, counted from the first audible sample.
class MediaFileReader final : public SoundReader {
public:
    // Nullptr when the file cannot be opened, holds no audio, or is TTA (which only our own
    // decoder plug-in may decode). `error` then says why.
    static std::unique_ptr<MediaFileReader> open(const std::string& path,
                                                 std::string* error = nullptr);
    ~MediaFileReader() override;
    MediaFileReader(const MediaFileReader&) = delete;
    MediaFileReader& operator=(const MediaFileReader&) = delete;

    AudioFormat sourceFormat() const override { return source_; }
    int64_t totalFrames() const override { return total_; }
    const char* codecName() const override;

    // Changes the format that decodeNext produces (resampling or remixing as needed).
    bool setOutputFormat(AudioFormat output) override;
    AudioFormat outputFormat() const override { return output_; }

    // Appends the next decoded samples to `out`; false once the stream has ended.
    bool decodeNext(std::vector<float>& out) override;
    // Moves to a frame exactly: decodes from before it and drops what lies before.
    void seek(int64_t frame) override;
    // A text tag of the file ("title", "artist", ...); "" when missing. Read once at open, so
    // any thread may ask.
    std::string metadata(const std::string& key) const override;

    // What the file holds beside its sound, for naming it: FFmpeg's name of the container
    // ("mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "asf" ...), its overall bit rate in bits per
    // second (0 when unknown), and whether a moving picture comes with the sound (a cover is a
    // still picture and does not count).
    std::string containerName() const;
    int64_t bitRate() const;
    bool hasMovingPicture() const;

private:
    MediaFileReader() = default;
    bool openFile(const std::string& path, std::string& error);
    bool openCodec(std::string& error);
    int64_t countFrames(const std::string& path);
    int64_t statedFrames() const;
    bool fitsFile(int64_t frames) const;
    int64_t scanPacketFrames();
    int64_t streamToFrames(int64_t ts) const;
    int64_t framesToStream(int64_t frames) const;
    void readTags();
    void applyITunesGapless();
    int64_t firstPacketTime();
    int receiveFrame();
    bool landBefore(int64_t target);
    void emitFrame(std::vector<float>& out);
    bool matchResampler();
    void convert(int offset, int count, std::vector<float>& out);
    void finish(std::vector<float>& out);

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* swr_ = nullptr;
    int stream_ = -1;
    AudioFormat source_;
    AudioFormat output_;
    int64_t startOffset_ = 0; // stream timestamp of position 0, in frames
    int64_t total_ = 0;
    int64_t framePos_ = 0;  // position of the next decoded frame's first sample
    int64_t dropUntil_ = 0; // samples before this position are dropped (seek target)
    bool decodedSinceSeek_ = false;
    bool framePending_ = false;
    bool flushing_ = false;
    bool ended_ = false;
    std::string swrInput_; // layout, format and rate the resampler was built for
    std::vector<std::pair<std::string, std::string>> tags_;
};

} // namespace quavera
