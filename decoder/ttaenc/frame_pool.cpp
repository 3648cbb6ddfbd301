/*
 * Decodes frames out of order on several threads and hands them back in order. decode_frame_alone
 * turns one frame into packed bytes from its table position and reports failure only through
 * clean. Around it, the workers and the consumer in take claim numbers from next_job_ under one
 * mutex, decode with it released, and file results in ready_, whose front belongs to next_take_.
 * One condition variable signals new results, window room and shutdown.
 */
#include "ttaenc/frame_pool.h"

#include "ttaenc/bit_reader.h"
#include "ttaenc/frame.h"
#include "ttaenc/tta_error.h"
#include "ttaenc/wave.h"

#include <algorithm>

namespace ttaenc {

FrameScratch::FrameScratch() = default;
FrameScratch::~FrameScratch() = default;

void decode_frame_alone(const FrameJob& job, uint32_t f, FrameScratch& scratch,
                        FrameResult& result) {
    const stream_layout& l = job.layout;
    const uint32_t framelen = (f + 1 == l.fframes && l.lastlen) ? l.lastlen : l.framelen;
    const uint64_t pos = (*job.positions)[f];
    const uint32_t size = (*job.sizes)[f];
    // Stays false on each early return, where samples may still hold a recycled buffer's old
    // bytes, so test clean before using them.
    result.clean = false;
    static SilentConsole quiet;
    static thread_local uint32_t unused_count = 0;
    try {
        // One read covers the frame's table size; a frame longer than its
        // entry still decodes (the reader refills) but is not clean.
        const size_t block = std::clamp<size_t>(size, 16, BitReader::kBlock);
        // The quarter of headroom saves rebuilding the reader for slightly larger frames: a
        // 1000-byte frame gets a 1250-byte block, unless kBlock caps it, and a 1200-byte frame
        // after it reuses the reader.
        if (!scratch.reader || block > scratch.reader_block) {
            scratch.reader_block = std::min(block + block / 4, BitReader::kBlock);
            scratch.reader =
                std::make_unique<BitReader>(*job.source, quiet, unused_count, scratch.reader_block);
        }
        scratch.data.resize(size_t{l.num_chan} * l.framelen);
        scratch.tta.resize(l.num_chan);
        BitReader& br = *scratch.reader;
        br.init_buffer_read(pos);
        decode_frame(br, scratch.tta.data(), l, scratch.data.data(), framelen);
        if (br.done_buffer_read() != 0)
            return;
        const uint64_t taken = br.state().next - pos;
        if (taken != size)
            return;
        result.len = taken - 4;
        result.samples.resize(size_t{job.NumChannels} * framelen * l.byte_size);
        pack_samples(scratch.data.data(), l.byte_size, l.is_float, job.NumChannels, framelen,
                     result.samples.data());
        result.clean = true;
    } catch (const std::exception&) {
        // Out of input or memory: the in-order decode meets and reports it.
        result.clean = false;
    }
}

// A window of 0 would keep can_start false and leave take waiting forever, hence the minimum of 1.
FramePool::FramePool(const FrameJob& job, unsigned workers, unsigned window)
    : job_(job), window_(std::max(window, 1u)) {
    for (unsigned i = 0; i < workers; ++i)
        threads_.emplace_back([this] { work(); });
}

FramePool::~FramePool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void FramePool::work() {
    FrameScratch scratch;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || can_start(); });
        if (stop_)
            return;
        decode_next(lock, scratch);
    }
}

bool FramePool::can_start() const {
    return next_job_ < job_.layout.fframes && next_job_ < next_take_ + window_;
}

void FramePool::decode_next(std::unique_lock<std::mutex>& lock, FrameScratch& scratch) {
    const uint32_t f = next_job_++;
    ready_.push_back(nullptr);
    auto result = std::make_unique<FrameResult>();
    if (!spare_.empty()) {
        result->samples = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    decode_frame_alone(job_, f, scratch, *result);
    lock.lock();
    // The index is worked out afresh because next_take_ may have moved: frame 7, claimed when it
    // was 5, goes to slot 2, or to slot 1 if frame 5 has been taken since. The slot still exists,
    // as take never pops a null front.
    ready_[f - next_take_] = std::move(result);
    changed_.notify_all();
}

void FramePool::recycle(std::vector<uint8_t>&& samples) {
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(samples));
}

// Call it at most fframes times; after the last frame nothing would wake the wait.
FrameResult FramePool::take() {
    std::unique_lock lock(mutex_);
    // While the next frame is not ready, the consumer decodes one nobody has
    // started instead of waiting, so its core does a worker's share.
    while (ready_.empty() || ready_.front() == nullptr) {
        if (can_start())
            decode_next(lock, own_scratch_);
        else
            changed_.wait(lock);
    }
    FrameResult result = std::move(*ready_.front());
    ready_.pop_front();
    ++next_take_;
    changed_.notify_all();
    return result;
}

} // namespace ttaenc
