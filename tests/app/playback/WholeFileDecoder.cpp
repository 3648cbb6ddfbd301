// Ardelio as a plug-in of ABI version 1: whole-file decode only, for the
// host's temporary-file path.
#include "abi/DecoderPluginAbi.h"
#include "controller.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

struct quavera_decoder {
    ardelio::Controller controller;
};

EXPORT int quavera_decoder_abi_version(void) {
    return QUAVERA_DECODER_ABI_VERSION_WHOLE_FILE;
}

EXPORT quavera_decoder* quavera_decoder_create(void) {
    return new quavera_decoder{};
}

EXPORT int quavera_decoder_decode(quavera_decoder* decoder, FILE* stream) {
    return decoder->controller.decode(stream);
}

EXPORT void quavera_decoder_destroy(quavera_decoder* decoder) {
    delete decoder;
}
