// Arbitrary bytes as a TTA file. Besides the sanitizers' checks, the decode
// must come out the same serially and with speculative frame decoding, and
// with an input block that holds the whole input and a tiny one.
#include "ttaenc/decompress.h"
#include "ttaenc/io.h"
#include "ttaenc/stream_format.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Outcome {
    int result;
    uint64_t written;
    std::string out, err;
    bool operator==(const Outcome&) const = default;
};

Outcome decode(const uint8_t* data, size_t size, ttaenc::DecodeOptions options) {
    options.clock = [] { return time_t{0}; };
    ttaenc::MemorySource source({data, size});
    ttaenc::NullSink sink;
    ttaenc::CapturedConsole console;
    const int result = ttaenc::decompress(source, sink, console, options);
    return {result, sink.written, std::move(console.out_text), std::move(console.err_text)};
}

// Announced output large enough to make the run crawl: with the CRCs
// ignored, a mutated header announces gigabytes that damaged frames then
// write as silence. Frame sizes and counts that large add no paths.
bool large(const uint8_t* data, size_t size) {
    uint32_t at = 0;
    ttaenc::id3v2 tag{};
    if (size >= ttaenc::kId3v2Size)
        ttaenc::read_id3v2(data, tag, at);
    if (size < ttaenc::kTtaHdrSize || at > size - ttaenc::kTtaHdrSize)
        return false;
    const ttaenc::tta_hdr hdr = ttaenc::parse_tta_hdr(data + at);
    const ttaenc::stream_layout l = ttaenc::derive_layout(hdr);
    return uint64_t{l.num_chan} * l.framelen * l.fframes > (uint64_t{1} << 20);
}

// Reads the whole input at once for any size the fuzzer makes, as the
// 1 MiB block does for small files, without a 1 MiB buffer per decode
// (fresh pages for each one made the run crawl).
constexpr size_t kWholeInputBlock = size_t{1} << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (large(data, size))
        return 0;
    ttaenc::DecodeOptions serial;
    serial.threads = ttaenc::DecodeOptions::kSerial;
    serial.block = size <= kWholeInputBlock ? kWholeInputBlock : ttaenc::BitReader::kBlock;
    const Outcome reference = decode(data, size, serial);
    ttaenc::DecodeOptions speculative = serial;
    speculative.speculate_inline = true;
    ttaenc::DecodeOptions small = serial;
    small.block = 16;
    ttaenc::DecodeOptions small_speculative = speculative;
    small_speculative.block = 16;
    if (!(decode(data, size, speculative) == reference))
        abort();
    const Outcome small_ref = decode(data, size, small);
    if (!(decode(data, size, small_speculative) == small_ref))
        abort();
    // Blocks change only how much is read at a time: same result and output.
    if (small_ref.result != reference.result || small_ref.written != reference.written)
        abort();
    return 0;
}
