#include "app/import/Id3v2Frames.h"

#include <algorithm>
#include <string_view>
#include <taglib/tbytevector.h>
#include <taglib/tstring.h>
#include <utility>
#include <vector>

namespace quavera::importer {

namespace {

constexpr uint8_t kUnsynchronised = 0x80; // tag header flag
constexpr uint8_t kExtendedHeader = 0x40;

// ID3v2.2's three-letter names of the frames read here.
constexpr std::pair<std::string_view, std::string_view> kV22Names[] = {
    {"TT2", "TIT2"}, {"TP1", "TPE1"}, {"TAL", "TALB"}, {"TP2", "TPE2"}, {"TCM", "TCOM"},
    {"TCO", "TCON"}, {"TYE", "TYER"}, {"TRK", "TRCK"}, {"TPA", "TPOS"}, {"TBP", "TBPM"},
    {"TT1", "TIT1"}, {"COM", "COMM"}, {"TCP", "TCMP"}, {"ULT", "USLT"}, {"SLT", "SYLT"},
};

uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

uint32_t syncsafe(const uint8_t* p) {
    return uint32_t{p[0]} << 21 | uint32_t{p[1]} << 14 | uint32_t{p[2]} << 7 | p[3];
}

// Unsynchronisation put a 0x00 after every 0xFF; taken out again.
std::vector<uint8_t> resynchronised(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    out.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(data[i]);
        if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0x00)
            ++i;
    }
    return out;
}

bool isFrameIdChar(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Encodings 0 to 3 (Latin-1, UTF-16 with its byte order mark, UTF-16BE, UTF-8); anything else
// is no text.
TagLib::String::Type encodingOf(uint8_t code) {
    switch (code) {
    case 0:
        return TagLib::String::Latin1;
    case 1:
        return TagLib::String::UTF16;
    case 2:
        return TagLib::String::UTF16BE;
    default:
        return TagLib::String::UTF8;
    }
}

struct FrameHeader {
    std::string id;
    size_t headerSize = 0;
    size_t bodySize = 0;
    bool skip = false; // compressed or encrypted: not read here
    bool unsynchronised = false;
    size_t dataLengthBytes = 0; // ID3v2.4's data length indicator before the body
};

bool readHeader(const uint8_t* p, size_t left, int version, FrameHeader& h) {
    const size_t idSize = version == 2 ? 3 : 4;
    h.headerSize = version == 2 ? 6 : 10;
    if (left < h.headerSize || !std::all_of(p, p + idSize, isFrameIdChar))
        return false; // padding, or the frames' end
    h.id.assign(reinterpret_cast<const char*>(p), idSize);
    if (version == 2) {
        h.bodySize = bigEndian(p + 3, 3);
        for (const auto& [old, name] : kV22Names) {
            if (h.id == old)
                h.id = name;
        }
        return true;
    }
    // iTunes wrote ID3v2.4 sizes as plain numbers; a byte with its top bit set shows it.
    const bool plain =
        version == 3 || std::any_of(p + 4, p + 8, [](uint8_t b) { return b & 0x80; });
    h.bodySize = plain ? bigEndian(p + 4, 4) : syncsafe(p + 4);
    const uint8_t format = p[9];
    if (version == 3) {
        h.skip = format & 0xC0;                    // compression, encryption
        h.dataLengthBytes = format & 0x20 ? 1 : 0; // a group byte
    } else {
        h.skip = format & 0x0C;
        h.unsynchronised = format & 0x02;
        h.dataLengthBytes = format & 0x01 ? 4 : 0;
    }
    return true;
}

} // namespace

void forEachId3v2Frame(const uint8_t* tag, size_t size, const Id3v2FrameVisitor& visit) {
    if (size < 10 || std::string_view(reinterpret_cast<const char*>(tag), 3) != "ID3")
        return;
    const int version = tag[3];
    if (version < 2 || version > 4)
        return;
    const uint8_t flags = tag[5];
    size_t end = std::min<size_t>(size, 10 + size_t{syncsafe(tag + 6)});
    std::vector<uint8_t> body(tag + 10, tag + end);
    if ((flags & kUnsynchronised) && version < 4)
        body = resynchronised(body.data(), body.size());
    size_t pos = 0;
    if ((flags & kExtendedHeader) && version > 2 && body.size() >= 4)
        pos = version == 3 ? 4 + bigEndian(body.data(), 4) : syncsafe(body.data());
    while (pos < body.size()) {
        FrameHeader h;
        if (!readHeader(body.data() + pos, body.size() - pos, version, h))
            break;
        const size_t start = pos + h.headerSize;
        if (h.bodySize > body.size() - start)
            break; // runs past the tag: nothing after it can be trusted
        pos = start + h.bodySize;
        if (h.skip || h.bodySize <= h.dataLengthBytes)
            continue; // an empty frame: passed over, the next one read
        const uint8_t* data = body.data() + start + h.dataLengthBytes;
        const size_t dataSize = h.bodySize - h.dataLengthBytes;
        if (h.unsynchronised) {
            const std::vector<uint8_t> plain = resynchronised(data, dataSize);
            visit(h.id, plain.data(), plain.size());
        } else {
            visit(h.id, data, dataSize);
        }
    }
}

std::string id3v2Text(const uint8_t* data, size_t size, uint8_t encoding, size_t* used) {
    const size_t width = encoding == 1 || encoding == 2 ? 2 : 1;
    size_t end = 0;
    while (end + width <= size &&
           !std::all_of(data + end, data + end + width, [](uint8_t b) { return b == 0; }))
        end += width;
    if (used)
        *used = std::min(size, end + width);
    const TagLib::ByteVector bytes(reinterpret_cast<const char*>(data), static_cast<unsigned>(end));
    return TagLib::String(bytes, encodingOf(encoding)).to8Bit(true);
}

} // namespace quavera::importer
