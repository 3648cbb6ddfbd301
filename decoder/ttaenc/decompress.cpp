/*
 * Turns one compressed stream into a WAVE output. Control runs forward through Decompressor::run:
 * tag and header checks, seek table, output header, frames, summary; a CodecFailure on the way
 * ends the run in one catch. Frames are decoded either in order through the single reader or ahead
 * by a pool, whose results are taken in frame order and replaced by a serial decode when they
 * don't fit the reader's position. Both routes share lastpos_, the byte counts and the seek table,
 * so they have to advance them identically.
 */
#include "ttaenc/decompress.h"

#include "ttaenc/crc32.h"
#include "ttaenc/filter.h"
#include "ttaenc/frame_pool.h"
#include "ttaenc/stream_format.h"
#include "ttaenc/tta_error.h"
#include "ttaenc/wave.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace ttaenc {
namespace {

// Keeps references to the source, sink and console, so these must outlive it; decompress builds
// one per call and runs it once.
class Decompressor {
public:
    Decompressor(const ByteSource& fdin, ByteSink& fdout, Console& console,
                 const DecodeOptions& options)
        : fdin_(fdin), fdout_(fdout), console_(console), options_(options) {}

    int run();

private:
    int read_stream_start();
    void read_seek_table();
    void write_header();
    void decode_serial();
    void decode_speculative(unsigned workers);
    bool serial_frame(uint32_t f);
    void write_packed(const uint8_t* bytes, uint32_t framelen);
    void summary();
    // A lastlen of 0 means the final frame is full: with framelen 1000 and three frames, lastlen
    // 300 gives 1000, 1000, 300, and lastlen 0 gives 1000 each time.
    uint32_t frame_length(uint32_t f) const {
        return (f + 1 == layout_.fframes && layout_.lastlen) ? layout_.lastlen : layout_.framelen;
    }

    const ByteSource& fdin_;
    ByteSink& fdout_;
    Console& console_;
    DecodeOptions options_;

    time_t now() const { return options_.clock ? options_.clock() : time(nullptr); }

    time_t stime_ = 0;
    uint32_t input_byte_count_ = 0;
    uint32_t output_byte_count_ = 0;
    uint32_t tag_length_ = 0;
    tta_hdr hdr_{};
    stream_layout layout_{};
    // Becomes 1 only when the seek table matches its CRC; it gates both speculation and resuming
    // after a damaged frame.
    uint32_t st_state_ = 0;
    std::vector<int32_t> data_;
    std::vector<encoder> tta_;
    std::vector<uint32_t> seek_table_;
    std::vector<uint8_t> block_;
    uint32_t lastpos_ = 0;
    std::unique_ptr<BitReader> reader_;
};

int Decompressor::run() {
    stime_ = now();
    try {
        if (const int refused = read_stream_start())
            return refused;
        data_ = tta_malloc<int32_t>(console_, size_t{layout_.num_chan} * layout_.framelen);
        tta_ = tta_malloc<encoder>(console_, layout_.num_chan);
        seek_table_ = tta_malloc<uint32_t>(console_, layout_.st_size);
        read_seek_table();
        write_header();

        lastpos_ = tag_length_ + static_cast<uint32_t>(kTtaHdrSize) + 4 * layout_.st_size;
        reader_ = std::make_unique<BitReader>(fdin_, console_, input_byte_count_, options_.block);
        reader_->init_buffer_read(lastpos_);

        const unsigned threads =
            options_.threads ? options_.threads : std::thread::hardware_concurrency();
        // Frame positions come from the seek table: without a trusted one,
        // frames are found only by reading them in order.
        const bool parallel = layout_.fframes > 1 && st_state_;
        // hardware_concurrency may report 0, which ends up in the serial branch. The caller counts
        // as one thread, so threads = 4 asks for 3 helpers.
        if (parallel && options_.speculate_inline)
            decode_speculative(0);
        else if (parallel && threads >= 2)
            decode_speculative(threads - 1);
        else
            decode_serial();
    } catch (const CodecFailure&) {
        // The message was written where the error was raised; what was
        // decoded so far stays in the output.
        return DECOMPRESS_FAILED;
    }
    data_ = {};
    tta_ = {};
    seek_table_ = {};
    summary();
    return DECOMPRESS_DONE;
}

// Returns 0 to go on or DECOMPRESS_REFUSED for input that isn't acceptable; short reads go through
// fail instead. It runs before write_header, so a refused stream leaves the output untouched.
int Decompressor::read_stream_start() {
    uint8_t head[kId3v2Size];
    if (fdin_.read_at(0, head, sizeof head) < sizeof head)
        fail(console_, READ_ERROR);
    id3v2 tag{};
    switch (read_id3v2(head, tag, tag_length_)) {
    case TagStatus::corrupted:
        tta_error(console_, FILE_ERROR);
        return DECOMPRESS_REFUSED;
    case TagStatus::present:
    case TagStatus::absent:
        break;
    }
    input_byte_count_ = 0;
    output_byte_count_ = 0;

    uint8_t bytes[kTtaHdrSize];
    if (fdin_.read_at(tag_length_, bytes, sizeof bytes) < sizeof bytes)
        fail(console_, READ_ERROR);
    input_byte_count_ += kTtaHdrSize;
    hdr_ = parse_tta_hdr(bytes);
    if (!tta_id_ok(hdr_)) {
        tta_error(console_, FORMAT_ERROR);
        return DECOMPRESS_REFUSED;
    }
    if (!tta_hdr_crc_ok(bytes)) {
        tta_error(console_, FILE_ERROR);
        return DECOMPRESS_REFUSED;
    }
    layout_ = derive_layout(hdr_);
    // The full header was just read at tag_length_, so the file is at least that long and the
    // unsigned subtraction can't wrap.
    const uint64_t after_header = fdin_.size() - (uint64_t{tag_length_} + kTtaHdrSize);
    if (!layout_acceptable(hdr_, layout_, after_header)) {
        tta_error(console_, FORMAT_ERROR);
        return DECOMPRESS_REFUSED;
    }
    return 0;
}

// A CRC mismatch only warns: st_state_ stays 0, which forces serial decoding and makes the first
// damaged frame the end of it. The entries are loaded either way, because serial_frame adds them
// to lastpos_.
void Decompressor::read_seek_table() {
    const size_t bytes = size_t{layout_.st_size} * 4;
    std::vector<uint8_t> raw = tta_malloc<uint8_t>(console_, bytes);
    const size_t got = fdin_.read_at(uint64_t{tag_length_} + kTtaHdrSize, raw.data(), bytes);
    if (got < layout_.st_size)
        fail(console_, READ_ERROR);
    input_byte_count_ += static_cast<uint32_t>(bytes);
    // The CRC word sits right behind the fframes entries and covers only those: with 3 frames it
    // is at byte 12 and covers bytes 0 to 11.
    const uint32_t stored = get_le32(raw.data() + 4 * size_t{layout_.fframes});
    if (crc32(raw.data(), 4 * layout_.fframes) != stored)
        console_.out("Decode:  warning, seek table corrupted\r\n");
    else
        st_state_ = 1;
    for (size_t i = 0; i < layout_.st_size; ++i)
        seek_table_[i] = get_le32(raw.data() + 4 * i);
}

void Decompressor::write_header() {
    const auto h = make_wave_header(hdr_, layout_);
    if (fdout_.write(h.data(), kWaveHdrSize, 1) != 1)
        fail(console_, WRITE_ERROR);
    output_byte_count_ += kWaveHdrSize;
    if (fdout_.write(h.data() + kWaveHdrSize, kSubchunkHdrSize, 1) != 1)
        fail(console_, WRITE_ERROR);
    output_byte_count_ += kSubchunkHdrSize;
}

void Decompressor::decode_serial() {
    for (uint32_t f = 0; f < layout_.fframes; ++f)
        if (!serial_frame(f))
            return;
}

// One frame the way the format's driver decodes it. False when decoding stops.
bool Decompressor::serial_frame(uint32_t f) {
    const uint32_t framelen = frame_length(f);
    BitReader& br = *reader_;
    decode_frame(br, tta_.data(), layout_, data_.data(), framelen, options_.filter);
    // Advanced before the check, so that after damage lastpos_ is already the start of the next
    // frame.
    lastpos_ += seek_table_[f];
    if (br.done_buffer_read()) {
        console_.err(kEraseLine);
        if (!st_state_) {
            // Without a trusted seek table there is no next frame position.
            tta_error(console_, FILE_ERROR);
            return false;
        }
        char line[96];
        snprintf(line, sizeof line, "Decode:  checksum error, %ld samples wiped\r\n",
                 static_cast<long>(framelen));
        console_.out(line);
        std::memset(data_.data(), 0, size_t{layout_.num_chan} * framelen * sizeof(int32_t));
        br.init_buffer_read(lastpos_);
        console_.flush_err();
    }
    output_byte_count_ +=
        static_cast<uint32_t>(write_wave(data_.data(), layout_.byte_size, layout_.is_float,
                                         hdr_.NumChannels, framelen, fdout_, console_, block_) *
                              layout_.byte_size);
    return true;
}

// Writes samples that are already in output format. A partial write is accepted and counted as far
// as it went; only zero items written out of a nonzero request fails.
void Decompressor::write_packed(const uint8_t* bytes, uint32_t framelen) {
    const size_t items = size_t{hdr_.NumChannels} * framelen;
    const size_t written = fdout_.write(bytes, layout_.byte_size, items);
    if (written == 0 && items != 0)
        fail(console_, WRITE_ERROR);
    output_byte_count_ += static_cast<uint32_t>(written * layout_.byte_size);
}

// Frames decoded ahead at their table positions are taken only when the
// serial reader stands exactly there and the frame was clean; the reader's
// refills are then accounted for without reading. Every other frame goes
// through serial_frame from the reader's exact state.
void Decompressor::decode_speculative(unsigned workers) {
    // Running sums of the frame lengths: a first position of 100 and lengths 50 and 60 give 100
    // and 150. Declared before pool so that it outlives it, since job holds its address.
    std::vector<uint32_t> positions(layout_.fframes);
    uint32_t pos = lastpos_;
    for (uint32_t f = 0; f < layout_.fframes; ++f) {
        positions[f] = pos;
        pos += seek_table_[f];
    }
    const FrameJob job{&fdin_, layout_, hdr_.NumChannels, &positions, &seek_table_};
    FramePool pool(job, workers, 2 * workers + 2);
    // rs stands for where the serial reader would be. While speculative frames are accepted only
    // rs moves, and reader_ itself stays behind until resume.
    ReadState rs = reader_->state();
    for (uint32_t f = 0; f < layout_.fframes; ++f) {
        FrameResult result = pool.take();
        if (result.clean && rs.next == positions[f]) {
            // account_frame works on copies, so when it declines, rs and input_byte_count_ are
            // still as they were before the frame and the serial decode below starts from them.
            ReadState next = rs;
            uint32_t count = input_byte_count_;
            if (account_frame(next, count, result.len, options_.block, fdin_.size())) {
                rs = next;
                input_byte_count_ = count;
                lastpos_ += seek_table_[f];
                write_packed(result.samples.data(), frame_length(f));
                pool.recycle(std::move(result.samples));
                continue;
            }
        }
        // The result taken from the pool is dropped, but take has still been called once for this
        // f, which keeps later results in step with the loop.
        reader_->resume(rs);
        if (!serial_frame(f))
            return;
        rs = reader_->state();
    }
}

void Decompressor::summary() {
    console_.err(kEraseLine);
    console_.out(
        summary_line(output_byte_count_, input_byte_count_, static_cast<int>(now() - stime_)));
    console_.out(std::string(kSeparator) + "\n");
}

} // namespace

std::string summary_line(uint32_t output_byte_count, uint32_t input_byte_count, int seconds) {
    // Adding 1 keeps the division defined for a zero input count; 1000 bytes out for 499 in prints
    // 2.00.
    const float ratio =
        static_cast<float>(output_byte_count) / (static_cast<float>(input_byte_count) + 1.0f);
    char line[160];
    // The count is printed unsigned: a signed field shows outputs past 2 GiB as negative.
    snprintf(line, sizeof line, "Decode:  wrote %u bytes, done, ratio: %.2f, time: %d\n",
             output_byte_count, static_cast<double>(ratio), seconds);
    return line;
}

int decompress(const ByteSource& fdin, ByteSink& fdout, Console& console,
               const DecodeOptions& options) {
    return Decompressor(fdin, fdout, console, options).run();
}

} // namespace ttaenc
