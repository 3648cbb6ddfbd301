#pragma once

#include "ttaenc/io.h"
#include "ttaenc/stream_format.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ttaenc {

// A frame decoded on its own from the position the seek table gives.
struct FrameResult {
    bool clean = false;           // CRC matched and the frame took exactly its table size
    uint64_t len = 0;             // bytes of the frame's bit stream, without its CRC
    std::vector<uint8_t> samples; // packed WAV bytes
};

// What a frame decode needs to know about the stream.
struct FrameJob {
    const ByteSource* source;
    stream_layout layout;
    uint32_t NumChannels;
    const std::vector<uint32_t>* positions; // position of every frame by the table
    const std::vector<uint32_t>* sizes;     // seek table entries
};

class BitReader;
struct encoder;

// Buffers one decoding thread keeps from frame to frame.
struct FrameScratch {
    FrameScratch();
    ~FrameScratch();
    std::unique_ptr<BitReader> reader;
    size_t reader_block = 0;
    std::vector<int32_t> data;
    std::vector<encoder> tta;
};

// Decodes frame f of the job into result (any thread).
void decode_frame_alone(const FrameJob& job, uint32_t f, FrameScratch& scratch,
                        FrameResult& result);

// Workers decoding frames ahead of the in-order consumer, at most `window`
// frames past the one last taken. While the frame it needs is not ready, the
// consumer decodes the next frame nobody has started rather than wait, so n
// workers and the consumer keep n + 1 cores busy, and a busy machine never
// leaves it waiting for a worker to be scheduled; with no workers it decodes
// every frame itself.
class FramePool {
public:
    FramePool(const FrameJob& job, unsigned workers, unsigned window);
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    // Waits for the next frame (taken in increasing order) and hands it over.
    FrameResult take();
    // Gives a taken frame's sample buffer back for reuse.
    void recycle(std::vector<uint8_t>&& samples);

private:
    void work();
    bool can_start() const;
    // Claims the next frame, decodes it with the lock released and files it.
    void decode_next(std::unique_lock<std::mutex>& lock, FrameScratch& scratch);

    FrameJob job_;
    unsigned window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    uint32_t next_job_ = 0;                          // next frame a worker starts
    uint32_t next_take_ = 0;                         // next frame the consumer takes
    std::deque<std::unique_ptr<FrameResult>> ready_; // frames next_take_ .. , null while decoding
    FrameScratch own_scratch_;                       // the consumer's
    std::vector<std::vector<uint8_t>> spare_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace ttaenc
