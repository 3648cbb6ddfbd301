/* A decoder bundle built for another version of the plug-in ABI. */
#include "abi/DecoderPluginAbi.h"

__attribute__((visibility("default"))) int quavera_decoder_abi_version(void) {
    return QUAVERA_DECODER_ABI_VERSION + 1;
}
