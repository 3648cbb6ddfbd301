#include "app/import/Mp4Boxes.h"

#include <cstdint>

namespace quavera::importer {

namespace {

// A file of many small boxes is still looked at in bounded time.
constexpr int kMostBoxes = 4096;

struct Box {
    long start = 0;
    long end = 0;     // one past the box
    long content = 0; // where its children or data begin
    TagLib::ByteVector type;
};

// The box at offset, or one with end 0 when none fits within limit.
Box boxAt(TagLib::File& file, long offset, long limit) {
    Box box;
    file.seek(offset);
    const TagLib::ByteVector header = file.readBlock(16);
    if (header.size() < 8 || offset + 8 > limit)
        return box;
    uint64_t size = header.toUInt(0U, true);
    box.type = header.mid(4, 4);
    box.content = offset + 8;
    if (size == 1) { // a 64-bit size follows the type
        if (header.size() < 16)
            return box;
        size = static_cast<uint64_t>(header.toLongLong(8U, true));
        box.content = offset + 16;
    } else if (size == 0) { // to the end of what holds it
        size = static_cast<uint64_t>(limit - offset);
    }
    if (size < static_cast<uint64_t>(box.content - offset) ||
        size > static_cast<uint64_t>(limit - offset))
        return box;
    box.start = offset;
    box.end = offset + static_cast<long>(size);
    return box;
}

// Walks down the boxes named by path, from the children of [from, to); calls found for every
// box at the end of the path. Stops early when found returns true.
template <typename Found>
bool walk(TagLib::File& file, long from, long to, const char* const* path, int depth, int& budget,
          Found found) {
    for (long offset = from; offset < to && budget-- > 0;) {
        const Box box = boxAt(file, offset, to);
        if (box.end == 0)
            return false;
        if (box.type == path[depth]) {
            if (!path[depth + 1]) {
                if (found(box))
                    return true;
            } else if (walk(file, box.content, box.end, path, depth + 1, budget, found)) {
                return true;
            }
        }
        offset = box.end;
    }
    return false;
}

} // namespace

std::string mp4MajorBrand(TagLib::File& file) {
    const Box box = boxAt(file, 0, file.length());
    if (box.end == 0 || box.type != "ftyp" || box.end - box.content < 4)
        return {};
    file.seek(box.content);
    const TagLib::ByteVector brand = file.readBlock(4);
    return std::string(brand.data(), brand.size());
}

bool mp4HasVideoTrack(TagLib::File& file) {
    static const char* const path[] = {"moov", "trak", "mdia", "hdlr", nullptr};
    int budget = kMostBoxes;
    return walk(file, 0, file.length(), path, 0, budget, [&file](const Box& hdlr) {
        // version and flags, pre_defined, then the handler type.
        file.seek(hdlr.content + 8);
        return hdlr.end - hdlr.content >= 12 && file.readBlock(4) == "vide";
    });
}

} // namespace quavera::importer
