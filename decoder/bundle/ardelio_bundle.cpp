// The bundle's exported entry points: the plain-C plug-in ABI over Controller.
#include "abi/DecoderPluginAbi.h"
#include "controller.h"

#define ARDELIO_EXPORT extern "C" __attribute__((visibility("default")))

struct quavera_decoder {
    ardelio::Controller controller;
};

ARDELIO_EXPORT int quavera_decoder_abi_version(void) {
    return QUAVERA_DECODER_ABI_VERSION;
}

ARDELIO_EXPORT quavera_decoder* quavera_decoder_create(void) {
    try {
        return new quavera_decoder{};
    } catch (...) {
        return nullptr;
    }
}

ARDELIO_EXPORT int quavera_decoder_decode(quavera_decoder* decoder, FILE* stream) {
    if (decoder == nullptr)
        return -1;
    try {
        return decoder->controller.decode(stream);
    } catch (...) {
        // No exception may cross the C boundary into the host.
        return -1;
    }
}

ARDELIO_EXPORT void quavera_decoder_destroy(quavera_decoder* decoder) {
    delete decoder;
}
