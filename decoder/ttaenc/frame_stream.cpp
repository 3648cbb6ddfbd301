/*
 * Opens a TTA stream and serves its samples in pieces of any size. start reads the header and seek
 * table and sizes the buffers, decode_next_frame fills packed_ with one TTA frame, and read copies
 * from there, decoding more when packed_ runs out. seek repositions through restart_at and decodes
 * up to the wanted frame. Whether the table's CRC matched (st_state_) decides if a damaged frame
 * can be skipped and if seeking can jump.
 */
#include "ttaenc/frame_stream.h"

#include "ttaenc/crc32.h"
#include "ttaenc/frame.h"
#include "ttaenc/stream_info.h"
#include "ttaenc/stream_length.h"
#include "ttaenc/tta_error.h"
#include "ttaenc/wave.h"

#include <algorithm>
#include <cstring>

namespace ttaenc {

std::unique_ptr<FrameStream> FrameStream::open(std::unique_ptr<ByteSource> source,
                                               std::string* error) {
    if (!source) {
        if (error)
            *error = "no input";
        return nullptr;
    }
    std::unique_ptr<FrameStream> stream(new FrameStream);
    stream->source_ = std::move(source);
    try {
        if (!stream->start(error))
            return nullptr;
    } catch (const std::exception&) {
        if (error)
            *error = "cannot read the file or allocate its buffers";
        return nullptr;
    }
    return stream;
}

bool FrameStream::start(std::string* error) {
    const auto info = read_stream_info(*source_);
    if (!info) {
        if (error)
            *error = "not a TTA file the decoder accepts (tag, id, header checksum or layout)";
        return false;
    }
    hdr_ = info->hdr;
    layout_ = info->layout;
    total_frames_ = samples_present(*source_, *info);
    const size_t bytes = size_t{layout_.st_size} * 4;
    std::vector<uint8_t> raw = tta_malloc<uint8_t>(console_, bytes);
    const uint64_t table_pos = uint64_t{info->header_offset} + kTtaHdrSize;
    if (source_->read_at(table_pos, raw.data(), bytes) < bytes) {
        if (error)
            *error = "the seek table is cut short";
        return false;
    }
    seek_table_ = tta_malloc<uint32_t>(console_, layout_.st_size);
    for (size_t i = 0; i < layout_.st_size; ++i)
        seek_table_[i] = get_le32(raw.data() + 4 * i);
    // The word after the fframes sizes is the table's CRC. With 3 frames the table is 16 bytes,
    // the CRC covers the first 12, and with the header at offset 0 the first frame starts at 22 +
    // 16 = 38.
    const uint32_t stored = get_le32(raw.data() + 4 * size_t{layout_.fframes});
    st_state_ = crc32(raw.data(), 4 * layout_.fframes) == stored ? 1 : 0;

    data_ = tta_malloc<int32_t>(console_, size_t{layout_.num_chan} * layout_.framelen);
    tta_ = tta_malloc<encoder>(console_, layout_.num_chan);
    packed_ = tta_malloc<uint8_t>(console_, frame_bytes() * layout_.framelen);
    first_frame_pos_ =
        info->header_offset + static_cast<uint32_t>(kTtaHdrSize) + 4 * layout_.st_size;
    reader_ = std::make_unique<BitReader>(*source_, console_, input_byte_count_);
    restart_at(0);
    return true;
}

// Frame f starts after the sizes of all frames before it. Clearing failed_ lets a seek revive a
// stream that had ended in failure, and f = fframes parks it at the end.
void FrameStream::restart_at(uint32_t f) {
    uint32_t pos = first_frame_pos_;
    for (uint32_t i = 0; i < f; ++i)
        pos += seek_table_[i];
    lastpos_ = pos;
    next_frame_ = f;
    packed_frames_ = 0;
    packed_offset_ = 0;
    failed_ = false;
    reader_->init_buffer_read(pos);
}

// One frame exactly as the whole-file decode takes it, so the bytes agree.
bool FrameStream::decode_next_frame() {
    const uint32_t f = next_frame_;
    const uint32_t framelen = frame_length(f);
    BitReader& br = *reader_;
    decode_frame(br, tta_.data(), layout_, data_.data(), framelen);
    // Advanced before the CRC check, so that after a damaged frame lastpos_ already points at the
    // following one, where the reader is sent below.
    lastpos_ += seek_table_[f];
    ++next_frame_;
    if (br.done_buffer_read()) {
        // Without a trusted seek table there is no next frame position.
        if (!st_state_)
            return false;
        std::memset(data_.data(), 0, size_t{layout_.num_chan} * framelen * sizeof(int32_t));
        br.init_buffer_read(lastpos_);
    }
    pack_samples(data_.data(), layout_.byte_size, layout_.is_float, hdr_.NumChannels, framelen,
                 packed_.data());
    packed_frames_ = framelen;
    packed_offset_ = 0;
    return true;
}

// Asked for 1000 with 300 left in packed_, it copies 300, decodes the next frame and copies 700
// from it. If decoding fails after some samples were copied, this call returns their count and the
// next one returns -1.
long FrameStream::read(uint8_t* out, size_t frames) {
    size_t got = 0;
    const size_t unit = frame_bytes();
    while (got < frames) {
        if (packed_offset_ < packed_frames_) {
            const size_t n = std::min(frames - got, packed_frames_ - packed_offset_);
            std::memcpy(out + got * unit, packed_.data() + packed_offset_ * unit, n * unit);
            packed_offset_ += n;
            got += n;
            continue;
        }
        if (failed_ || next_frame_ >= layout_.fframes)
            break;
        try {
            if (!decode_next_frame())
                failed_ = true;
        } catch (const std::exception&) {
            failed_ = true;
        }
    }
    if (got == 0 && failed_)
        return -1;
    return static_cast<long>(got);
}

bool FrameStream::seek(uint64_t frame) {
    if (frame > total_frames())
        return false;
    const uint32_t f = static_cast<uint32_t>(frame / layout_.framelen);
    // Reached when frame equals the total and the last TTA frame is full; there is nothing to
    // decode, and the next read returns 0.
    if (f >= layout_.fframes) {
        restart_at(layout_.fframes);
        return true;
    }
    try {
        // Without a trusted table frame positions are known only by decoding in order.
        restart_at(st_state_ ? f : 0);
        // One pass with a good table; without one, every frame from 0 to f is decoded.
        while (next_frame_ <= f) {
            if (!decode_next_frame()) {
                failed_ = true;
                return true;
            }
        }
    } catch (const std::exception&) {
        failed_ = true;
        return true;
    }
    // Set last because decode_next_frame resets it to 0. With framelen 46080, frame 100000 lies in
    // TTA frame 2 at offset 100000 - 92160 = 7840.
    packed_offset_ = static_cast<size_t>(frame - uint64_t{f} * layout_.framelen);
    return true;
}

} // namespace ttaenc
