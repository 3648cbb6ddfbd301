/*
 * Feeds a paced pump that pulls rendered samples and appends them to one WAV file. The file is
 * opened by the first negotiate, not the constructor. One mutex covers writer and failure flag,
 * since write is called by the pump.
 */
#include "FileOutput.h"

#include <QtGlobal>

namespace quavera {

FileOutput::FileOutput(std::string path, Pacing pacing)
    : path_(std::move(path)),
      pump_([this](float* out, int frames, AudioFormat f) { return pull(out, frames, f); },
            [this](const float* frames, int count) { write(frames, count); },
            [this] { return format(); }, pacing) {}

FileOutput::~FileOutput() = default;

AudioFormat FileOutput::negotiate(AudioFormat wanted) {
    std::lock_guard lock(mutex_);
    // A failure sticks: the open is not tried again, and write drops what comes later.
    if (!writer_.isOpen() && !failed_ && !writer_.open(path_, wanted)) {
        failed_ = true;
        qWarning("Quavera: cannot write the audio file %s; its samples are dropped", path_.c_str());
    }
    // Without a file the wanted format is accepted, so the song can still run.
    return writer_.isOpen() ? writer_.format() : wanted;
}

int64_t FileOutput::framesWritten() const {
    std::lock_guard lock(mutex_);
    return writer_.framesWritten();
}

void FileOutput::write(const float* frames, int count) {
    std::lock_guard lock(mutex_);
    if (failed_ || !writer_.isOpen())
        return;
    if (!writer_.append(frames, count)) {
        failed_ = true;
        qWarning("Quavera: the audio file %s is full or unwritable; later samples are dropped",
                 path_.c_str());
    }
}

} // namespace quavera
