// tta-encode IN.wav OUT.tta: makes TTA fixtures for tests and benchmarks.
#include "tta_encoder.h"
#include "wav_file.h"

#include <cstdio>

// Exit code 2 means bad usage, 1 an EncodeError. The output is written last, from a finished
// buffer, so input that fails to parse or encode leaves OUT.tta untouched.
int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: tta-encode IN.wav OUT.tta\n");
        return 2;
    }
    try {
        const ttaencoder::WavFile wav = ttaencoder::parse_wav(ttaencoder::read_file(argv[1]));
        const ttaencoder::Encoded tta = ttaencoder::encode(wav.format, wav.samples);
        ttaencoder::write_file(argv[2], tta.bytes);
    } catch (const ttaencoder::EncodeError& e) {
        fprintf(stderr, "tta-encode: %s\n", e.what());
        return 1;
    }
    return 0;
}
