#pragma once

#include "ttaenc/bit_reader.h"
#include "ttaenc/filter.h"
#include "ttaenc/io.h"
#include "ttaenc/stream_format.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ttaenc {

// A TTA stream decoded frame by frame on demand, giving the same sample bytes
// as the whole-file decode (damaged frames with a good seek table as silence,
// a damaged frame without one ends the stream). Each stream holds all of its
// own state, so any number may be open at once, one thread per stream.
class FrameStream {
public:
    // Nullptr when the decoder refuses the file's start; `error` says why.
    static std::unique_ptr<FrameStream> open(std::unique_ptr<ByteSource> source,
                                             std::string* error = nullptr);

    const tta_hdr& header() const { return hdr_; }
    const stream_layout& layout() const { return layout_; }
    // Sample frames (one sample per channel) the file holds: what the header
    // announces, or fewer when the file is cut short.
    uint64_t total_frames() const { return total_frames_; }
    // Bytes of one sample frame in the output: NumChannels x byte_size.
    size_t frame_bytes() const { return size_t{hdr_.NumChannels} * layout_.byte_size; }

    // Copies up to `frames` sample frames, packed as in the WAV file's data,
    // into out. Returns the count; 0 at the end; -1 when a damaged frame
    // without a trusted seek table, or failed input, ended the stream.
    long read(uint8_t* out, size_t frames);
    // Moves to a sample frame: decodes its TTA frame from the position the
    // seek table gives and drops the samples before it. False past the end.
    bool seek(uint64_t frame);

private:
    FrameStream() = default;
    bool start(std::string* error);
    bool decode_next_frame();
    void restart_at(uint32_t f);
    uint32_t frame_length(uint32_t f) const {
        return (f + 1 == layout_.fframes && layout_.lastlen) ? layout_.lastlen : layout_.framelen;
    }

    std::unique_ptr<ByteSource> source_;
    SilentConsole console_;
    tta_hdr hdr_{};
    stream_layout layout_{};
    uint64_t total_frames_ = 0;
    uint32_t first_frame_pos_ = 0;
    uint32_t st_state_ = 0;
    std::vector<uint32_t> seek_table_;
    std::vector<int32_t> data_;
    std::vector<encoder> tta_;
    uint32_t input_byte_count_ = 0;
    std::unique_ptr<BitReader> reader_;
    uint32_t next_frame_ = 0;     // TTA frame decode_next_frame decodes
    uint32_t lastpos_ = 0;        // absolute position of that frame by the seek table
    std::vector<uint8_t> packed_; // the last decoded frame's bytes
    size_t packed_frames_ = 0;
    size_t packed_offset_ = 0; // sample frames of packed_ already handed out
    bool failed_ = false;
};

} // namespace ttaenc
