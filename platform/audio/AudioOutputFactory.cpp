/*
 * Turns a settings text into a ready output. The environment variable wins over the setting, the
 * text is parsed into a kind and a path, and that kind is built. Silence is the last resort when
 * no sound server answers, so the caller gets an output either way.
 */
#include "AudioOutputFactory.h"

#include "FileOutput.h"
#include "NullOutput.h"
#include "PulseOutput.h"

#include <QtGlobal>
#include <atomic>
#include <cstdlib>

namespace quavera {
namespace {

void warnOnce(std::atomic<bool>& said, const std::string& text) {
    // The exchange returns the old value, so just the first caller logs, even with several
    // threads.
    if (!said.exchange(true))
        qWarning("Quavera: %s", text.c_str());
}

} // namespace

AudioOutputChoice parseAudioOutputChoice(const std::string& value) {
    static std::atomic<bool> said{false};
    if (value == "null")
        return {AudioOutputChoice::Kind::Null, {}};
    // "file:/tmp/a.wav" gives the path "/tmp/a.wav"; a bare "file:" has no path and ends up as
    // pulse with a warning.
    if (value.rfind("file:", 0) == 0 && value.size() > 5)
        return {AudioOutputChoice::Kind::File, value.substr(5)};
    if (!value.empty() && value != "pulse")
        warnOnce(said, "unknown audio output \"" + value + "\"; using pulse");
    return {};
}

std::unique_ptr<AudioOutput> createAudioOutput(const std::string& setting) {
    static std::atomic<bool> said{false};
    const char* override = std::getenv(kAudioOutputVariable);
    const AudioOutputChoice choice =
        parseAudioOutputChoice(override && *override ? override : setting);
    // A variable that is set but empty counts as unset, so the setting still applies.
    switch (choice.kind) {
    case AudioOutputChoice::Kind::Null:
        return std::make_unique<NullOutput>();
    case AudioOutputChoice::Kind::File:
        return std::make_unique<FileOutput>(choice.path);
    case AudioOutputChoice::Kind::Pulse:
        break;
    }
    std::string error;
    if (auto pulse = PulseOutput::connect(&error))
        return pulse;
    warnOnce(said, "no sound server (" + error + "); playing silently");
    return std::make_unique<NullOutput>();
}

} // namespace quavera
