#include "app/import/MpegGapless.h"

#include <taglib/mpegheader.h>
#include <taglib/mpegproperties.h>
#include <taglib/xingheader.h>

namespace quavera::importer {

namespace {

// The Xing/Info header sits after the side information, whose size depends on
// the MPEG version and channel mode; searching the frame's start covers them all.
constexpr unsigned kFrameStartSearched = 64;
// With all four optional fields (frames, bytes, TOC, quality) present, as LAME
// always writes them, the LAME record starts 120 bytes after "Xing"/"Info":
// a 9-byte encoder version, ..., then at byte 21 the 12-bit delay and padding.
constexpr int kLameRecordOffset = 120;
constexpr int kDelayPaddingOffset = 21;

} // namespace

std::optional<int> mpegGaplessLengthMs(TagLib::MPEG::File& file) {
    const auto* properties = file.audioProperties();
    if (!properties || !properties->xingHeader() || properties->sampleRate() <= 0)
        return std::nullopt;
    const long first = file.firstFrameOffset();
    if (first < 0)
        return std::nullopt;
    file.seek(first);
    const TagLib::ByteVector frame = file.readBlock(kFrameStartSearched + kLameRecordOffset + 24);
    int xing = frame.find("Xing");
    if (xing < 0 || xing > static_cast<int>(kFrameStartSearched))
        xing = frame.find("Info");
    if (xing < 0 || xing > static_cast<int>(kFrameStartSearched))
        return std::nullopt;
    const unsigned record = static_cast<unsigned>(xing + kLameRecordOffset);
    if (frame.size() < record + kDelayPaddingOffset + 3)
        return std::nullopt;
    const TagLib::ByteVector encoder = frame.mid(record, 4);
    if (encoder != "LAME" && encoder != "Lavc" && encoder != "Lavf")
        return std::nullopt;
    const auto byte = [&](unsigned i) {
        return static_cast<unsigned>(
            static_cast<unsigned char>(frame[record + kDelayPaddingOffset + i]));
    };
    const long long delay = byte(0) << 4 | byte(1) >> 4;
    const long long padding = (byte(1) & 0x0F) << 8 | byte(2);
    const TagLib::MPEG::Header header(&file, first, false);
    const long long samples =
        static_cast<long long>(properties->xingHeader()->totalFrames()) * header.samplesPerFrame() -
        delay - padding;
    if (samples <= 0)
        return std::nullopt;
    return static_cast<int>(samples * 1000 / properties->sampleRate());
}

} // namespace quavera::importer
