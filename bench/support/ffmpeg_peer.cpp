/*
 * Drives FFmpeg's demuxer and decoder in one straight run against a monotonic clock, so the result
 * is wall time, waits for the disk included.
 */
#include "bench/support/ffmpeg_peer.h"

#include <chrono>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace quavera::bench {

double ffmpegOpenToFirstFrameMillis(const std::string& path) {
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    // The context is open from here on, so each early return has to close it; a failed
    // avformat_open_input has already freed its own.
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return -1;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) {
        avformat_close_input(&format);
        return -1;
    }
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The decoder is asked first, so once a frame arrives no further packet is read. Before the
    // first packet it has nothing to give, and the loop feeds it.
    while (avcodec_receive_frame(context, frame) != 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream)
            avcodec_send_packet(context, packet);
        av_packet_unref(packet);
    }
    // Taken before the frees, so teardown is not counted.
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return elapsed;
}

} // namespace quavera::bench
