#include "NullOutput.h"

namespace quavera {

NullOutput::NullOutput(Pacing pacing)
    : pump_([this](float* out, int frames, AudioFormat f) { return pull(out, frames, f); },
            [](const float*, int) {}, [this] { return format(); }, pacing) {}

// The pump's thread calls back into this object: it must end before the members go.
NullOutput::~NullOutput() = default;

} // namespace quavera
