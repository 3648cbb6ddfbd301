#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/PacedPump.h"

namespace quavera {

// Plays into nothing, at the real rate (or as fast as asked), so time still moves on a
// machine without sound.
class NullOutput final : public AudioOutput {
public:
    explicit NullOutput(Pacing pacing = Pacing::RealTime);
    ~NullOutput() override;

    std::string name() const override { return "null"; }
    AudioFormat negotiate(AudioFormat wanted) override { return wanted; }
    void wake() override { pump_.wake(); }

private:
    PacedPump pump_;
};

} // namespace quavera
