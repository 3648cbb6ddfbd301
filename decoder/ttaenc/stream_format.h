#pragma once

#include <cstddef>
#include <cstdint>

namespace ttaenc {

inline uint16_t get_le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t get_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline constexpr size_t kId3v2Size = 10;
inline constexpr size_t kTtaHdrSize = 22;

// ID3v2 tag header at offset 0 of the file.
struct id3v2 {
    uint8_t id[3];
    uint8_t version[2];
    uint8_t flags;
    uint8_t size[4];
};

enum class TagStatus { absent, present, corrupted };

// Reads the 10 bytes at the file's start; for a tag, sets length to the
// absolute offset of the TTA header (10 + syncsafe size, + 10 with a footer).
TagStatus read_id3v2(const uint8_t* bytes, id3v2& tag, uint32_t& length);

// The 22-byte TTA header, fields converted from little-endian.
struct tta_hdr {
    uint8_t TTAid[4];
    uint16_t AudioFormat;
    uint16_t NumChannels;
    uint16_t BitsPerSample;
    uint32_t SampleRate;
    uint32_t DataLength;
    uint32_t CRC32;
};

tta_hdr parse_tta_hdr(const uint8_t* bytes);
bool tta_id_ok(const tta_hdr& hdr);
// The stored CRC32 against the CRC of header bytes 0 to 17.
bool tta_hdr_crc_ok(const uint8_t* bytes);

// Quantities derived from the header.
struct stream_layout {
    uint32_t byte_size; // bytes per sample
    uint32_t is_float;
    uint32_t num_chan; // internal channel count: NumChannels << is_float
    uint32_t framelen; // samples per channel in a full frame
    uint32_t lastlen;
    uint32_t fframes;
    uint32_t st_size;   // words in the seek table (wraps like the format's 32-bit count)
    uint32_t data_size; // bytes of sample data announced in the WAV header
};

// SampleRate x 1.0448979591836736 (the double nearest 256/245), truncated;
// 0 when the product does not fit a signed 32-bit integer.
uint32_t framelen_for(uint32_t SampleRate);

stream_layout derive_layout(const tta_hdr& hdr);

// Largest frame buffer accepted, in 32-bit slots (16 MiB): eight channels at
// 384 kHz, or sixteen at 192 kHz, need 3.2 million.
inline constexpr uint64_t kMaxFrameSlots = uint64_t{1} << 22;

// Headers the format leaves unguarded and that have no decoding (no channels,
// a zero frame length, a sample width outside 1 to 4 bytes), or that would
// need absurd memory (a frame buffer over kMaxFrameSlots, a seek table longer
// than the bytes after the header) are refused before anything is allocated.
bool layout_acceptable(const tta_hdr& hdr, const stream_layout& layout,
                       uint64_t bytes_after_header);

} // namespace ttaenc
