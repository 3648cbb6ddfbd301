/*
 * Pulls audio on the calling thread: play() repeats pullOnce() until the wanted frames came, the
 * source reports its end or 20 seconds have passed.
 */
#include "ManualOutput.h"

#include <chrono>
#include <thread>

namespace quavera::test {

Rendered ManualOutput::pullOnce(Samples& into, int frames) {
    into.format = format();
    const size_t old = into.data.size();
    // Room for the whole request is added before the pull and cut back afterwards to what was
    // delivered, so an empty pull leaves the earlier samples unchanged.
    into.data.resize(old + size_t(frames) * into.format.channels);
    const Rendered rendered = pull(into.data.data() + old, frames, into.format);
    into.data.resize(old + size_t(rendered.frames) * into.format.channels);
    return rendered;
}

Samples ManualOutput::play(int64_t frames, int bufferFrames) {
    Samples out{format(), {}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.frames() < frames && std::chrono::steady_clock::now() < deadline) {
        const Rendered rendered =
            pullOnce(out, int(std::min<int64_t>(bufferFrames, frames - out.frames())));
        if (rendered.frames == 0 && !rendered.more)
            break;
        if (rendered.frames == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
}

} // namespace quavera::test
