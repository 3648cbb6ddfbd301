/*
 * Makes sound files for the audio tests with external encoders, and loads, compares and mixes
 * their samples. The shared fixture generates one source file when first used; file() then encodes
 * it on request into the same temporary folder and reuses a result that is already there. readWav
 * parses the bytes itself while decodeAll goes through MediaFileReader, and both give interleaved
 * float Samples. The difference functions and crossfaded work on those, with offsets and lengths
 * counted in frames.
 */
#include "AudioFixtures.h"

#include "platform/audio/MediaFileReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quavera::test {

// The argument and environment arrays hold pointers into the caller's strings, which have to live
// until posix_spawnp returns. argv needs at least the program name. The caller has to wait for the
// returned process.
int spawnTool(const std::vector<std::string>& argv, const std::string& stdoutPath,
              const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    for (const auto& e : extraEnvironment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1,
                                     stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Error output is dropped even when stdoutPath is given, so messages can't mix into the
    // captured file.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH for the program. Failure comes back as an error number in the result, not as
    // -1 with errno.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int runTool(const std::vector<std::string>& argv, const std::string& stdoutPath) {
    const pid_t pid = spawnTool(argv, stdoutPath);
    if (pid < 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool killed by a signal has no exit status and gives -1, the same as one that couldn't be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Built at the first call and destroyed at normal process exit, which is when the folder is
// removed.
AudioFixtures& AudioFixtures::shared() {
    static AudioFixtures fixtures;
    return fixtures;
}

AudioFixtures::AudioFixtures() {
    char pattern[] = "/tmp/quavera-audio-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
    source_ = dir_ + "/source.wav";
    // Two seconds at 44100 Hz make the 88200 frames of kSourceFrames. Each channel gets its own
    // sweep, so swapped channels would show in a comparison.
    runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", source_, "synth", "2.0", "sine",
             "200-3000", "sine", "300-4000", "vol", "0.6"});
}

AudioFixtures::~AudioFixtures() {
    std::error_code ignored;
    // The error_code form reports failure without throwing, as a destructor must not let an
    // exception out.
    std::filesystem::remove_all(dir_, ignored);
}

std::string AudioFixtures::file(const std::string& kind) {
    // "$in" and "$out" are replaced just where they are a whole argument; no shell expands them.
    static std::map<std::string, std::vector<std::string>> recipes = {
        {"wav", {"sox", "$in", "$out"}},
        {"aiff", {"sox", "$in", "$out"}},
        {"flac", {"flac", "-s", "-f", "$in", "-o", "$out"}},
        {"mp3", {"lame", "--quiet", "$in", "$out"}},
        {"mp3-bare", {"lame", "--quiet", "-t", "$in", "$out"}},
        // Noise substitution draws from a generator that a decoder flush does not reset, so
        // its bands could never match a straight decode after a seek.
        {"aac.m4a",
         {"ffmpeg", "-v", "error", "-y", "-i", "$in", "-c:a", "aac", "-aac_pns", "0", "-b:a",
          "160k", "$out"}},
        {"alac.m4a", {"ffmpeg", "-v", "error", "-y", "-i", "$in", "-c:a", "alac", "$out"}},
        {"tagged.mp3",
         {"lame", "--quiet", "--tt", "Sweep Title", "--ta", "Sweep Artist", "--tl", "Sweep Album",
          "$in", "$out"}},
        {"tagged.m4a",
         {"ffmpeg", "-v", "error", "-y", "-i", "$in", "-c:a", "aac", "-metadata",
          "title=Sweep Title", "-metadata", "artist=Sweep Artist", "-metadata", "album=Sweep Album",
          "$out"}},
    };
    const auto recipe = recipes.find(kind);
    if (recipe == recipes.end())
        return {};
    // Gives each kind its own name with a usable extension, from which sox and ffmpeg choose the
    // output format: "flac" becomes fixture.flac, "mp3-bare" becomes bare.mp3 beside fixture.mp3,
    // and a kind with a dot is kept as it is.
    const std::string name = kind == "mp3-bare"                    ? "bare.mp3"
                             : kind.find('.') == std::string::npos ? "fixture." + kind
                                                                   : kind;
    const std::string out = dir_ + "/" + name;
    struct stat st {};
    if (::stat(out.c_str(), &st) == 0)
        return out;
    std::vector<std::string> argv;
    for (const auto& arg : recipe->second)
        argv.push_back(arg == "$in" ? source_ : arg == "$out" ? out : arg);
    return runTool(argv) == 0 ? out : std::string();
}

namespace {

uint32_t le32(const uint8_t* p) {
    // The top byte is widened before the shift, since a value of 128 or more shifted by 24 doesn't
    // fit a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

// Walks the chunks until the first data chunk that follows a format chunk. `valid` is set only
// when that data is complete and in a supported format; on other returns the sizes read so far are
// still filled in.
WavFile readWav(const std::string& path) {
    WavFile wav;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return wav;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    std::fclose(file);
    wav.fileSize = int64_t(bytes.size());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    wav.riffSize = le32(&bytes[4]);
    int formatTag = 0, bits = 0;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(&bytes[at + 4]);
        const uint8_t* body = &bytes[at + 8];
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            formatTag = le16(body);
            wav.samples.format = {int(le32(body + 4)), le16(body + 2)};
            bits = le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && haveFormat) {
            // Recorded before the length check, so a test can see the size a truncated file
            // claims.
            wav.dataSize = size;
            if (at + 8 + size > bytes.size())
                return wav; // states more than the file holds
            if (formatTag == 3 && bits == 32) {
                wav.samples.data.resize(size / 4);
                std::memcpy(wav.samples.data.data(), body, size / 4 * 4);
            } else if (formatTag == 1 && bits == 16) {
                // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0. An odd last
                // byte is skipped.
                for (uint32_t i = 0; i + 1 < size; i += 2)
                    wav.samples.data.push_back(int16_t(le16(body + i)) / 32768.0f);
            } else {
                return wav;
            }
            wav.valid = true;
            return wav;
        }
        // RIFF pads chunks to even length without counting the pad: a 5-byte body advances 8 + 5 +
        // 1 = 14.
        at += 8 + size + (size & 1);
    }
    return wav;
}

// A file that can't be opened gives empty samples, not an error, so callers should check the frame
// count.
Samples decodeAll(const std::string& path) {
    Samples samples;
    auto reader = MediaFileReader::open(path);
    if (!reader)
        return samples;
    samples.format = reader->outputFormat();
    while (reader->decodeNext(samples.data)) {
    }
    return samples;
}

float maxDifference(const Samples& a, int64_t fromA, const Samples& b, int64_t fromB,
                    int64_t frames) {
    const int channels = a.format.channels;
    if (channels != b.format.channels || fromA + frames > a.frames() || fromB + frames > b.frames())
        return INFINITY;
    float worst = 0;
    for (int64_t i = 0; i < frames * channels; ++i)
        worst = std::max(worst, std::fabs(a.data[size_t(fromA * channels + i)] -
                                          b.data[size_t(fromB * channels + i)]));
    return worst;
}

double rmsDifference(const Samples& a, int64_t fromA, const Samples& b, int64_t fromB,
                     int64_t frames) {
    const int channels = a.format.channels;
    if (channels != b.format.channels || frames <= 0 || fromA + frames > a.frames() ||
        fromB + frames > b.frames())
        return INFINITY;
    double sum = 0;
    for (int64_t i = 0; i < frames * channels; ++i) {
        const double d =
            a.data[size_t(fromA * channels + i)] - b.data[size_t(fromB * channels + i)];
        sum += d * d;
    }
    // The mean is over single samples, not frames: one stereo frame differing by 0.3 and 0.4 gives
    // sqrt(0.25 / 2), about 0.354. Zero frames were turned away above, as they would divide by
    // zero.
    return std::sqrt(sum / double(frames * channels));
}

// Mixes into the tail of a copy of `a`, so the result has a + b - fade frames: 1000 and 1000 with
// a fade of 100 give 1900. Both inputs need the same channel count and at least `fade` frames;
// this isn't checked.
Samples crossfaded(const Samples& a, const Samples& b, int64_t fade) {
    Samples all = a;
    const int channels = a.format.channels;
    const size_t start = all.data.size() - size_t(fade * channels);
    for (int64_t k = 0; k < fade; ++k) {
        // With a fade of 2 the angles are 22.5 and 67.5 degrees, so `a` is weighted 0.924 then
        // 0.383 and `b` the reverse. The squares of each pair add up to 1.
        const double at = (double(k) + 0.5) / double(fade) * M_PI / 2.0;
        for (int c = 0; c < channels; ++c) {
            float& mixed = all.data[start + size_t(k * channels + c)];
            mixed = float(mixed * std::cos(at) + b.data[size_t(k * channels + c)] * std::sin(at));
        }
    }
    // The first `fade` frames of `b` are already in the mix, so just the rest is appended.
    all.data.insert(all.data.end(), b.data.begin() + fade * channels, b.data.end());
    return all;
}

} // namespace quavera::test
