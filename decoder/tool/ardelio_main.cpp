// ardelio [-j THREADS] IN.tta OUT.wav: decodes a TTA file with the plug-in's
// codec, on as many threads as cores unless -j says otherwise (-j 1: the
// serial decode). OUT "-" writes the WAV to standard output; the lines the
// decoder writes to standard output then go to standard error so they
// cannot mix with it.
#include "controller.h"
#include "ttaenc/tta_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

class DataOnStdoutConsole final : public ttaenc::Console {
public:
    void out(std::string_view text) override { fwrite(text.data(), 1, text.size(), stderr); }
    void err(std::string_view text) override { fwrite(text.data(), 1, text.size(), stderr); }
    void flush_err() override { fflush(stderr); }
};

} // namespace

int main(int argc, char** argv) {
    ttaenc::DecodeOptions options;
    bool usage_ok = argc == 3;
    if (argc == 5 && std::strcmp(argv[1], "-j") == 0) {
        char* end = nullptr;
        const unsigned long threads = std::strtoul(argv[2], &end, 10);
        usage_ok = *end == '\0' && threads >= 1 && threads <= 256;
        options.threads = static_cast<unsigned>(threads);
        argv += 2;
    }
    if (!usage_ok) {
        fprintf(stderr,
                "usage: ardelio [-j THREADS] IN.tta OUT.wav   (OUT - for standard output)\n");
        return 2;
    }
    const bool to_stdout = std::strcmp(argv[2], "-") == 0;
    ttaenc::StdConsole std_console;
    DataOnStdoutConsole redirected;
    ttaenc::Console& console = to_stdout ? static_cast<ttaenc::Console&>(redirected) : std_console;

    FILE* in = fopen(argv[1], "rb");
    if (in == nullptr) {
        ttaenc::tta_error(console, ttaenc::READ_ERROR);
        return 1;
    }
    FILE* out = to_stdout ? stdout : fopen(argv[2], "wb");
    if (out == nullptr) {
        ttaenc::tta_error(console, ttaenc::WRITE_ERROR);
        fclose(in);
        return 1;
    }
    ardelio::Controller controller(console, options);
    int result = controller.decompress(in, out);
    fclose(in);
    if ((to_stdout ? fflush(out) : fclose(out)) != 0 && result == ttaenc::DECOMPRESS_DONE) {
        ttaenc::tta_error(console, ttaenc::WRITE_ERROR);
        result = ttaenc::DECOMPRESS_FAILED;
    }
    return result == ttaenc::DECOMPRESS_DONE ? 0 : 1;
}
