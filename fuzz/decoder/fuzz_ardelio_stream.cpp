// Arbitrary bytes as a TTA file read through the streaming decoder: in odd
// pieces and after seeks, it must give exactly the whole-file decode's samples
// (or end where that decode ends), besides the sanitizers' checks.
#include "ttaenc/decompress.h"
#include "ttaenc/frame_stream.h"
#include "ttaenc/io.h"
#include "ttaenc/stream_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Frame counts and sizes that large add no paths and make the run crawl.
bool large(const uint8_t* data, size_t size) {
    uint32_t at = 0;
    ttaenc::id3v2 tag{};
    if (size >= ttaenc::kId3v2Size)
        ttaenc::read_id3v2(data, tag, at);
    if (size < ttaenc::kTtaHdrSize || at > size - ttaenc::kTtaHdrSize)
        return false;
    const ttaenc::stream_layout l = ttaenc::derive_layout(ttaenc::parse_tta_hdr(data + at));
    return uint64_t{l.num_chan} * l.framelen * l.fframes > (uint64_t{1} << 20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (large(data, size))
        return 0;
    auto stream =
        ttaenc::FrameStream::open(std::make_unique<ttaenc::MemorySource>(std::span(data, size)));
    ttaenc::DecodeOptions serial;
    serial.threads = ttaenc::DecodeOptions::kSerial;
    serial.clock = [] { return time_t{0}; };
    ttaenc::MemorySource source({data, size});
    ttaenc::MemorySink sink;
    ttaenc::SilentConsole console;
    const int result = ttaenc::decompress(source, sink, console, serial);
    if (!stream) {
        // Refused at the start by both, or accepted by the whole decode only when its
        // seek table could not even be read.
        return 0;
    }
    if (result == ttaenc::DECOMPRESS_REFUSED)
        abort();
    const size_t unit = stream->frame_bytes();
    std::vector<uint8_t> got;
    std::vector<uint8_t> buf(997 * unit);
    long n;
    while ((n = stream->read(buf.data(), 997)) > 0)
        got.insert(got.end(), buf.begin(), buf.begin() + n * long(unit));
    const std::vector<uint8_t> wav(sink.bytes.begin() + std::min<size_t>(44, sink.bytes.size()),
                                   sink.bytes.end());
    if (got != wav)
        abort();
    // A seek into the first frame lands where the sequential read had those samples
    // (later frames are found by the seek table, which a mutated file may contradict).
    const uint64_t total = got.size() / (unit ? unit : 1);
    const uint64_t first = std::min<uint64_t>(total, stream->layout().framelen);
    if (first > 0) {
        const uint64_t target = (size * 7919u) % first;
        if (!stream->seek(target))
            abort();
        n = stream->read(buf.data(), 1);
        if (n == 1 && std::memcmp(buf.data(), got.data() + target * unit, unit) != 0)
            abort();
    }
    return 0;
}
