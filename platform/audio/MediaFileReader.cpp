#include "MediaFileReader.h"

#include "ITunesGapless.h"
#include "LameTag.h"
#include "StatedLength.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace quavera {
namespace {

// Sound files only: demuxers that follow playlists or read other files (hls, concat, image
// sequences) could make a song file reach beyond itself. TTA is absent on purpose.
constexpr const char* kDemuxers = "aac,ac3,aiff,amr,ape,asf,au,avi,caf,dsf,dts,eac3,flac,iff,"
                                  "matroska,mov,mp3,mpc,mpc8,ogg,shn,tak,voc,w64,wav,wv";

// Enough decoded history before a seek target for any decoder's state to match a straight
// decode: MP3 reaches back through its bit reservoir, AAC and Vorbis overlap frames.
constexpr int64_t kPrerollFrames = 8192;

StreamShape streamShape(const AVCodecParameters* par) {
    StreamShape shape;
    shape.sampleRate = par->sample_rate;
    shape.channels = par->ch_layout.nb_channels;
    // Codecs of a fixed width per sample (PCM, ADPCM) spend exactly that.
    shape.bitsPerSample = av_get_bits_per_sample(par->codec_id);
    switch (par->codec_id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
        shape.family = CodecFamily::Mpeg;
        break;
    case AV_CODEC_ID_AAC:
        shape.family = CodecFamily::Aac;
        break;
    case AV_CODEC_ID_VORBIS:
        shape.family = CodecFamily::Vorbis;
        break;
    case AV_CODEC_ID_OPUS:
        shape.family = CodecFamily::Opus;
        break;
    case AV_CODEC_ID_FLAC:
        shape.family = CodecFamily::Flac;
        break;
    default:
        shape.family = shape.bitsPerSample > 0 ? CodecFamily::Pcm : CodecFamily::Other;
    }
    return shape;
}

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

std::unique_ptr<MediaFileReader> MediaFileReader::open(const std::string& path,
                                                       std::string* error) {
    // FFmpeg's warnings about ordinary files (a duration guessed from the bit rate ...) would
    // fill the log at every song; errors still show.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    std::unique_ptr<MediaFileReader> reader(new MediaFileReader);
    std::string why;
    if (!reader->openFile(path, why) || !reader->openCodec(why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    reader->total_ = reader->countFrames(path);
    reader->readTags();
    reader->applyITunesGapless();
    if (!reader->setOutputFormat(reader->preferredOutput())) {
        if (error)
            *error = "no resampler for this format";
        return nullptr;
    }
    return reader;
}

MediaFileReader::~MediaFileReader() {
    swr_free(&swr_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

bool MediaFileReader::openFile(const std::string& path, std::string& error) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kDemuxers, 0);
    // The "file:" prefix keeps a name with a colon from being read as another protocol.
    const std::string url = "file:" + path;
    int rc = avformat_open_input(&format_, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = "cannot open: " + averror(rc);
        return false;
    }
    rc = avformat_find_stream_info(format_, nullptr);
    if (rc < 0) {
        error = "cannot read stream info: " + averror(rc);
        return false;
    }
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream_ < 0) {
        error = "no audio stream";
        return false;
    }
    return true;
}

bool MediaFileReader::openCodec(std::string& error) {
    const AVStream* stream = format_->streams[stream_];
    const AVCodecParameters* par = stream->codecpar;
    if (par->codec_id == AV_CODEC_ID_TTA) {
        error = "TTA streams play through the Ardelio decoder only";
        return false;
    }
    if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0) {
        error = "no sample rate or channels";
        return false;
    }
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        error = "no decoder for this codec";
        return false;
    }
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_ || avcodec_parameters_to_context(codec_, par) < 0) {
        error = "out of memory";
        return false;
    }
    codec_->pkt_timebase = stream->time_base;
    const int rc = avcodec_open2(codec_, codec, nullptr);
    if (rc < 0) {
        error = "cannot open decoder: " + averror(rc);
        return false;
    }
    source_ = {par->sample_rate, par->ch_layout.nb_channels};
    startOffset_ = stream->start_time == AV_NOPTS_VALUE ? 0 : streamToFrames(stream->start_time);
    return true;
}

const char* MediaFileReader::codecName() const {
    return codec_->codec->name;
}

int64_t MediaFileReader::streamToFrames(int64_t ts) const {
    return av_rescale_q(ts, format_->streams[stream_]->time_base,
                        AVRational{1, source_.sampleRate});
}

int64_t MediaFileReader::framesToStream(int64_t frames) const {
    return av_rescale_q(frames, AVRational{1, source_.sampleRate},
                        format_->streams[stream_]->time_base);
}

// The length that a straight decode yields. Containers state it exactly except for MP3:
// without an info frame FFmpeg guesses from the bit rate (so the packets are counted), and
// with one it includes the encoder delay and padding that the decoder drops. A stated length
// the file cannot hold (see StatedLength.h), or whose last indexed packet lies past the file's
// end, is counted too.
int64_t MediaFileReader::countFrames(const std::string& path) {
    int64_t frames = statedFrames();
    if (frames >= 0 && !fitsFile(frames))
        frames = -1;
    if (format_->streams[stream_]->codecpar->codec_id == AV_CODEC_ID_MP3 &&
        std::strcmp(format_->iformat->name, "mp3") == 0) {
        if (const auto gap = readLameGapless(path)) {
            const int64_t stated = gap->frames * gap->samplesPerFrame;
            if (gap->frames > 0 && fitsFile(stated))
                return std::max<int64_t>(0, stated - gap->delay - gap->padding);
            if (frames < 0)
                frames = scanPacketFrames();
            return std::max<int64_t>(0, frames - gap->delay - gap->padding);
        }
    }
    if (frames < 0)
        frames = scanPacketFrames();
    return frames;
}

// -1 when the container states no length or FFmpeg guessed it from the bit rate.
int64_t MediaFileReader::statedFrames() const {
    const AVStream* stream = format_->streams[stream_];
    if (format_->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return -1;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return streamToFrames(stream->duration);
    // The container's length is its longest stream's: a music video's picture may outlast
    // its sound.
    if (hasMovingPicture())
        return -1;
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        return av_rescale_q(format_->duration, AV_TIME_BASE_Q, AVRational{1, source_.sampleRate});
    return -1;
}

bool MediaFileReader::fitsFile(int64_t frames) const {
    const int64_t bytes = avio_size(format_->pb);
    if (bytes <= 0)
        return true;
    AVStream* stream = format_->streams[stream_];
    if (const int entries = avformat_index_get_entries_count(stream); entries > 0) {
        const AVIndexEntry* last = avformat_index_get_entry(stream, entries - 1);
        if (last && last->pos + last->size > bytes)
            return false;
    }
    const int64_t ms = av_rescale(frames, 1000, source_.sampleRate);
    return lengthFitsFile(ms, uint64_t(bytes), streamShape(stream->codecpar));
}

int64_t MediaFileReader::scanPacketFrames() {
    int64_t sum = 0;
    while (av_read_frame(format_, packet_) >= 0) {
        if (packet_->stream_index == stream_ && packet_->duration > 0)
            sum += packet_->duration;
        av_packet_unref(packet_);
    }
    const AVStream* stream = format_->streams[stream_];
    av_seek_frame(format_, stream_, stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time,
                  AVSEEK_FLAG_BACKWARD);
    return streamToFrames(sum);
}

// Files with an MP4 edit list are trimmed by FFmpeg already (their first packet starts before
// zero); older iTunes files state their priming and length only in the iTunSMPB comment.
void MediaFileReader::applyITunesGapless() {
    if (codec_->codec_id != AV_CODEC_ID_AAC)
        return;
    const auto gap = parseITunesGapless(metadata("iTunSMPB"));
    if (!gap || firstPacketTime() < 0)
        return;
    startOffset_ += gap->priming;
    framePos_ = -gap->priming;
    total_ = gap->frames;
}

int64_t MediaFileReader::firstPacketTime() {
    int64_t pts = 0;
    while (av_read_frame(format_, packet_) >= 0) {
        const bool ours = packet_->stream_index == stream_;
        if (ours && packet_->pts != AV_NOPTS_VALUE)
            pts = packet_->pts;
        av_packet_unref(packet_);
        if (ours)
            break;
    }
    const AVStream* stream = format_->streams[stream_];
    av_seek_frame(format_, stream_, stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time,
                  AVSEEK_FLAG_BACKWARD);
    return pts;
}

void MediaFileReader::readTags() {
    for (const AVDictionary* dict : {format_->metadata, format_->streams[stream_]->metadata}) {
        const AVDictionaryEntry* entry = nullptr;
        while ((entry = av_dict_get(dict, "", entry, AV_DICT_IGNORE_SUFFIX)))
            tags_.emplace_back(entry->key, entry->value);
    }
}

std::string MediaFileReader::metadata(const std::string& key) const {
    for (const auto& [name, value] : tags_) {
        if (av_strcasecmp(name.c_str(), key.c_str()) == 0)
            return value;
    }
    return {};
}

std::string MediaFileReader::containerName() const {
    return format_->iformat->name;
}

int64_t MediaFileReader::bitRate() const {
    return std::max<int64_t>(0, format_->bit_rate);
}

bool MediaFileReader::hasMovingPicture() const {
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        const AVStream* stream = format_->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return true;
    }
    return false;
}

bool MediaFileReader::setOutputFormat(AudioFormat output) {
    if (!output.valid())
        return false;
    output_ = output;
    swr_free(&swr_); // rebuilt for the next frame's own format
    return true;
}

int MediaFileReader::receiveFrame() {
    for (;;) {
        int rc = avcodec_receive_frame(codec_, frame_);
        if (rc != AVERROR(EAGAIN))
            return rc;
        if (flushing_)
            return AVERROR_EOF;
        if (av_read_frame(format_, packet_) < 0) {
            flushing_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        // A damaged packet is skipped, as players do; the next one may decode.
        if (packet_->stream_index == stream_)
            avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
    }
}

bool MediaFileReader::decodeNext(std::vector<float>& out) {
    if (ended_)
        return false;
    if (framePending_) {
        framePending_ = false;
        emitFrame(out);
        return !ended_;
    }
    if (receiveFrame() == 0) {
        emitFrame(out);
        return !ended_;
    }
    // The file ended before its stated length: what was decoded is the length.
    if (decodedSinceSeek_ && framePos_ < total_)
        total_ = framePos_;
    finish(out);
    return false;
}

void MediaFileReader::emitFrame(std::vector<float>& out) {
    decodedSinceSeek_ = true;
    const int64_t pos = framePos_;
    const int64_t from = std::max(pos, dropUntil_);
    const int64_t to = std::min(pos + frame_->nb_samples, total_);
    framePos_ = pos + frame_->nb_samples;
    if (to > from && matchResampler())
        convert(int(from - pos), int(to - from), out);
    av_frame_unref(frame_);
    // Samples past the stated length are encoder padding (AAC pads its last frame).
    if (framePos_ >= total_)
        finish(out);
}

void MediaFileReader::finish(std::vector<float>& out) {
    if (swr_ && !ended_) {
        const int room = swr_get_out_samples(swr_, 0);
        if (room > 0) {
            const size_t old = out.size();
            out.resize(old + size_t(room) * output_.channels);
            auto* dst = reinterpret_cast<uint8_t*>(out.data() + old);
            const int got = swr_convert(swr_, &dst, room, nullptr, 0);
            out.resize(old + size_t(std::max(got, 0)) * output_.channels);
        }
    }
    ended_ = true;
}

// Decoders differ in sample format (planar float, packed 16 or 32 bit ...) and a few change
// it mid-stream, so the resampler follows each frame rather than the stream header.
bool MediaFileReader::matchResampler() {
    AVChannelLayout in{};
    if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, frame_->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &frame_->ch_layout);
    const int rate = frame_->sample_rate > 0 ? frame_->sample_rate : source_.sampleRate;
    char layout[128] = {};
    av_channel_layout_describe(&in, layout, sizeof layout);
    const std::string key =
        std::string(layout) + "/" + std::to_string(frame_->format) + "/" + std::to_string(rate);
    if (swr_ && key == swrInput_) {
        av_channel_layout_uninit(&in);
        return true;
    }
    swr_free(&swr_);
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, output_.channels);
    int rc = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, output_.sampleRate, &in,
                                 AVSampleFormat(frame_->format), rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&outLayout);
    if (rc >= 0)
        rc = swr_init(swr_);
    if (rc < 0)
        swr_free(&swr_);
    swrInput_ = key;
    return swr_ != nullptr;
}

void MediaFileReader::convert(int offset, int count, std::vector<float>& out) {
    const auto format = AVSampleFormat(frame_->format);
    const int channels = frame_->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    const int stride = av_get_bytes_per_sample(format) * (planar ? 1 : channels);
    std::vector<const uint8_t*> in(planar ? channels : 1);
    for (size_t plane = 0; plane < in.size(); ++plane)
        in[plane] = frame_->extended_data[plane] + size_t(offset) * stride;
    const int room = swr_get_out_samples(swr_, count);
    if (room <= 0)
        return;
    const size_t old = out.size();
    out.resize(old + size_t(room) * output_.channels);
    auto* dst = reinterpret_cast<uint8_t*>(out.data() + old);
    const int got = swr_convert(swr_, &dst, room, in.data(), count);
    out.resize(old + size_t(std::max(got, 0)) * output_.channels);
}

void MediaFileReader::seek(int64_t frame) {
    const int64_t target = std::clamp<int64_t>(frame, 0, total_);
    dropUntil_ = target;
    framePending_ = false;
    decodedSinceSeek_ = false;
    ended_ = false;
    swr_free(&swr_); // its delay line holds samples from the old position
    if (target >= total_) {
        ended_ = true;
        return;
    }
    // The preroll may reach before position 0: a stream that begins with priming samples
    // (AAC) needs them decoded for its first audible frame to come out right.
    for (int64_t preroll = kPrerollFrames;; preroll *= 4) {
        const int64_t from = target - preroll;
        avcodec_flush_buffers(codec_);
        flushing_ = false;
        if (av_seek_frame(format_, stream_, framesToStream(from + startOffset_),
                          AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE);
        if (landBefore(target) || from <= -kPrerollFrames)
            return;
    }
}

// Decodes the first frame after a demuxer seek and takes its position from its timestamp;
// true when it starts at or before the target, so dropping samples reaches it exactly.
bool MediaFileReader::landBefore(int64_t target) {
    if (receiveFrame() != 0) {
        ended_ = true;
        return true;
    }
    const int64_t ts = frame_->best_effort_timestamp;
    framePos_ = ts == AV_NOPTS_VALUE ? 0 : streamToFrames(ts) - startOffset_;
    framePending_ = true;
    return framePos_ <= target;
}

} // namespace quavera
