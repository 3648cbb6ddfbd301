#pragma once

#include "platform/audio/AudioOutput.h"

#include <memory>
#include <string>

namespace quavera {

// The choice of output: "pulse" (the default), "null", or "file:PATH".
struct AudioOutputChoice {
    enum class Kind { Pulse, Null, File } kind = Kind::Pulse;
    std::string path; // for File
};

constexpr const char* kAudioOutputVariable = "QUAVERA_AUDIO";

// Reads a setting value; an empty or unknown value means the default.
AudioOutputChoice parseAudioOutputChoice(const std::string& value);

// The output named by QUAVERA_AUDIO when it is set, else by `setting`. When the sound server
// cannot be reached the null output plays instead, and the log says so once.
std::unique_ptr<AudioOutput> createAudioOutput(const std::string& setting);

} // namespace quavera
