/*
 * Works out how many samples per channel a possibly truncated file holds. One walk over the seek
 * table both counts the frames that start inside the file and folds the table's CRC; the count is
 * used only if that CRC matches, otherwise the data size gives an upper bound.
 */
#include "ttaenc/stream_length.h"

#include "ttaenc/crc32.h"

#include <algorithm>
#include <vector>

namespace ttaenc {

namespace {

// Frame sizes come in pieces so that a table as long as the file allows
// costs no allocation of its size.
constexpr uint32_t kTableChunkWords = 1024;

struct table_walk {
    uint64_t samples = 0; // in the frames that start inside the file
    uint32_t crc = 0xFFFFFFFFu;
    bool complete = false; // every word of the table was read
};

table_walk walk_seek_table(const ByteSource& in, const stream_info& info) {
    const stream_layout& l = info.layout;
    const uint64_t table_pos = uint64_t{info.header_offset} + kTtaHdrSize;
    uint64_t frame_start = table_pos + 4 * (uint64_t{l.fframes} + 1);
    table_walk walk;
    bool inside = true;
    std::vector<uint8_t> chunk(4 * size_t{kTableChunkWords});
    // 2500 frames are read as 1024, 1024 and 452 words. The CRC covers every chunk, even after a
    // frame start has passed the end of the file.
    for (uint32_t f = 0; f < l.fframes; f += kTableChunkWords) {
        const uint32_t words = std::min(kTableChunkWords, l.fframes - f);
        const size_t bytes = 4 * size_t{words};
        if (in.read_at(table_pos + 4 * uint64_t{f}, chunk.data(), bytes) != bytes)
            return walk;
        walk.crc = crc32_fold(walk.crc, chunk.data(), bytes);
        for (uint32_t i = 0; i < words && inside; ++i) {
            // A frame counts in full if its first byte is present, even when its tail is cut off.
            inside = frame_start < in.size();
            if (inside)
                walk.samples += (f + i + 1 == l.fframes && l.lastlen) ? l.lastlen : l.framelen;
            frame_start += get_le32(chunk.data() + 4 * size_t{i});
        }
    }
    walk.complete = true;
    return walk;
}

} // namespace

uint64_t samples_present(const ByteSource& in, const stream_info& info) {
    const stream_layout& l = info.layout;
    const uint64_t table_pos = uint64_t{info.header_offset} + kTtaHdrSize;
    const table_walk walk = walk_seek_table(in, info);
    uint8_t stored[4];
    const bool trusted = walk.complete &&
                         in.read_at(table_pos + 4 * uint64_t{l.fframes}, stored, 4) == 4 &&
                         crc_accepts(get_le32(stored), walk.crc ^ 0xFFFFFFFFu);
    if (trusted)
        return walk.samples;
    const uint64_t frames_pos = table_pos + 4 * (uint64_t{l.fframes} + 1);
    const uint64_t data_bytes = in.size() > frames_pos ? in.size() - frames_pos : 0;
    // Allows as little as one bit per sample: 1000 data bytes in stereo cap the count at 4000. The
    // division relies on layout_acceptable having refused zero channels.
    return std::min<uint64_t>(info.hdr.DataLength, data_bytes * 8 / info.hdr.NumChannels);
}

} // namespace ttaenc
