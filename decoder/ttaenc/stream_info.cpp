/*
 * Locates the TTA header behind any ID3v2 tag, then checks id, CRC and layout in turn, giving up
 * at the first failure.
 */
#include "ttaenc/stream_info.h"

namespace ttaenc {

std::optional<stream_info> read_stream_info(const ByteSource& in) {
    uint8_t start[kId3v2Size];
    if (in.read_at(0, start, kId3v2Size) != kId3v2Size)
        return std::nullopt;
    id3v2 tag{};
    uint32_t offset = 0;
    if (read_id3v2(start, tag, offset) == TagStatus::corrupted)
        return std::nullopt;
    uint8_t bytes[kTtaHdrSize];
    if (in.read_at(offset, bytes, kTtaHdrSize) != kTtaHdrSize)
        return std::nullopt;
    stream_info info{offset, parse_tta_hdr(bytes), {}};
    if (!tta_id_ok(info.hdr) || !tta_hdr_crc_ok(bytes))
        return std::nullopt;
    info.layout = derive_layout(info.hdr);
    // The header was read in full, so offset + 22 does not exceed a size that agrees with read_at.
    const uint64_t after = in.size() - (uint64_t{offset} + kTtaHdrSize);
    if (!layout_acceptable(info.hdr, info.layout, after))
        return std::nullopt;
    return info;
}

} // namespace ttaenc
