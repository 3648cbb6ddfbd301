/*
 * Turns the raw bytes at a file's start into header fields and the sizes derived from them.
 * Callers read the tag to locate the header, parse and check that, derive the layout, and pass it
 * to layout_acceptable before using it to size or divide anything.
 */
#include "ttaenc/stream_format.h"

#include "ttaenc/crc32.h"

#include <cstring>

namespace ttaenc {

TagStatus read_id3v2(const uint8_t* bytes, id3v2& tag, uint32_t& length) {
    std::memcpy(&tag, bytes, kId3v2Size);
    length = 0;
    if (std::memcmp(tag.id, "ID3", 3) != 0)
        return TagStatus::absent;
    // The size is syncsafe, 7 bits per byte. A set bit 7 in the first byte
    // marks the tag corrupted; in the other three bytes it is masked off.
    if (tag.size[0] & 0x80)
        return TagStatus::corrupted;
    // Size bytes 0, 0, 2, 1 give 2 x 128 + 1 = 257, so length becomes 267, or 277 with a footer.
    length = (tag.size[0] & 0x7Fu) << 21 | (tag.size[1] & 0x7Fu) << 14 |
             (tag.size[2] & 0x7Fu) << 7 | (tag.size[3] & 0x7Fu);
    length += 10;
    if (tag.flags & 0x10)
        length += 10;
    return TagStatus::present;
}

tta_hdr parse_tta_hdr(const uint8_t* b) {
    // Copied field by field because the file is packed: SampleRate sits at byte 10 there, but
    // alignment usually moves it in the struct.
    tta_hdr h{};
    std::memcpy(h.TTAid, b, 4);
    h.AudioFormat = get_le16(b + 4);
    h.NumChannels = get_le16(b + 6);
    h.BitsPerSample = get_le16(b + 8);
    h.SampleRate = get_le32(b + 10);
    h.DataLength = get_le32(b + 14);
    h.CRC32 = get_le32(b + 18);
    return h;
}

bool tta_id_ok(const tta_hdr& hdr) {
    return std::memcmp(hdr.TTAid, "TTA1", 4) == 0;
}

bool tta_hdr_crc_ok(const uint8_t* bytes) {
    return crc_accepts(get_le32(bytes + 18), crc32(bytes, 18));
}

uint32_t framelen_for(uint32_t SampleRate) {
    const double product = static_cast<double>(SampleRate) * 1.0448979591836736;
    // Converting a double outside int32_t's range is undefined, so it is caught first. 44100 gives
    // 46080 and 48000 gives 50155.
    if (product >= 2147483648.0)
        return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(product));
}

stream_layout derive_layout(const tta_hdr& hdr) {
    stream_layout l{};
    l.byte_size = (hdr.BitsPerSample + 7u) / 8u;
    l.is_float = hdr.AudioFormat == 3 ? 1u : 0u;
    l.num_chan = static_cast<uint32_t>(hdr.NumChannels) << l.is_float;
    l.framelen = framelen_for(hdr.SampleRate);
    if (l.framelen != 0) {
        // A lastlen of 0 means the last frame is full. DataLength 100000 with framelen 46080 gives
        // lastlen 7840 and 3 frames.
        l.lastlen = hdr.DataLength % l.framelen;
        l.fframes = hdr.DataLength / l.framelen + (l.lastlen ? 1u : 0u);
    }
    l.st_size = l.fframes + 1u;
    l.data_size = hdr.DataLength * l.byte_size * hdr.NumChannels;
    return l;
}

bool layout_acceptable(const tta_hdr& hdr, const stream_layout& l, uint64_t bytes_after_header) {
    if (hdr.NumChannels == 0 || l.framelen == 0)
        return false;
    if (l.byte_size < 1 || l.byte_size > 4)
        return false;
    if (uint64_t{l.num_chan} * l.framelen > kMaxFrameSlots)
        return false;
    // Widened before adding 1, since fframes + 1 can wrap to 0 in 32 bits.
    const uint64_t table_bytes = 4 * (uint64_t{l.fframes} + 1);
    return table_bytes <= bytes_after_header;
}

} // namespace ttaenc
