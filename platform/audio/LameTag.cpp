#include "LameTag.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace quavera {
namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// An ID3v2 tag: "ID3", version, flags, then a 28-bit size in four 7-bit bytes; a footer
// (flag 0x10) adds another 10 bytes.
size_t id3v2Length(const uint8_t* data, size_t size) {
    if (size < 10 || std::memcmp(data, "ID3", 3) != 0)
        return 0;
    const size_t body = size_t(data[6] & 0x7f) << 21 | size_t(data[7] & 0x7f) << 14 |
                        size_t(data[8] & 0x7f) << 7 | size_t(data[9] & 0x7f);
    return 10 + body + ((data[5] & 0x10) ? 10 : 0);
}

struct FrameHeader {
    bool mpeg1 = false;
    bool mono = false;
    int samplesPerFrame = 0;
};

std::optional<FrameHeader> layer3Header(const uint8_t* p) {
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0)
        return std::nullopt;
    const int version = (p[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5, 1: reserved
    const int layer = (p[1] >> 1) & 3;   // 1: Layer III
    if (version == 1 || layer != 1 || (p[2] >> 4) == 15 || ((p[2] >> 2) & 3) == 3)
        return std::nullopt;
    FrameHeader h;
    h.mpeg1 = version == 3;
    h.mono = (p[3] >> 6) == 3;
    h.samplesPerFrame = h.mpeg1 ? 1152 : 576;
    return h;
}

// Fields of the info frame after the "Xing"/"Info" word; returns the offset of the encoder tag.
std::optional<size_t> skipXingFields(const uint8_t* p, size_t size, size_t at, int64_t& frames) {
    if (at + 8 > size)
        return std::nullopt;
    const uint32_t flags = be32(p + at + 4);
    at += 8;
    if (flags & 1) {
        if (at + 4 > size)
            return std::nullopt;
        frames = be32(p + at);
        at += 4;
    }
    at += (flags & 2) ? 4 : 0;   // byte count
    at += (flags & 4) ? 100 : 0; // seek table
    at += (flags & 8) ? 4 : 0;   // quality
    return at;
}

} // namespace

std::optional<LameGapless> parseLameGapless(const uint8_t* data, size_t size) {
    const size_t start = id3v2Length(data, size);
    if (start + 4 > size)
        return std::nullopt;
    const auto header = layer3Header(data + start);
    if (!header)
        return std::nullopt;
    const size_t sideInfo = header->mpeg1 ? (header->mono ? 17 : 32) : (header->mono ? 9 : 17);
    const size_t xing = start + 4 + sideInfo;
    if (xing + 4 > size ||
        (std::memcmp(data + xing, "Xing", 4) != 0 && std::memcmp(data + xing, "Info", 4) != 0))
        return std::nullopt;
    LameGapless gap;
    gap.samplesPerFrame = header->samplesPerFrame;
    const auto tag = skipXingFields(data, size, xing, gap.frames);
    if (!tag || *tag + 24 > size)
        return std::nullopt;
    // The same encoders FFmpeg trusts for gapless playback write delay and padding as two
    // 12-bit numbers 21 bytes into their tag.
    const uint8_t* enc = data + *tag;
    if (std::memcmp(enc, "LAME", 4) != 0 && std::memcmp(enc, "Lavf", 4) != 0 &&
        std::memcmp(enc, "Lavc", 4) != 0)
        return std::nullopt;
    gap.delay = (enc[21] << 4) | (enc[22] >> 4);
    gap.padding = ((enc[22] & 0x0f) << 8) | enc[23];
    return gap;
}

std::optional<LameGapless> readLameGapless(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> head(16 * 1024);
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    const size_t tagLength = id3v2Length(head.data(), head.size());
    if (tagLength > 0) {
        // Large ID3 tags (cover art) push the first frame far in: read just the frame.
        if (std::fseek(file.get(), long(tagLength), SEEK_SET) != 0)
            return std::nullopt;
        head.assign(4096, 0);
        head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    }
    return parseLameGapless(head.data(), head.size());
}

} // namespace quavera
