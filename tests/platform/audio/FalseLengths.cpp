/*
 * Builds sound files whose headers promise more audio than their bytes hold, by encoding generated
 * tones and then cutting the result short or overwriting its frame count. The table is made once
 * per process and looked up by name. A failed encoding travels on as an empty path, so its entry
 * stays in the table and the caller has to check the path.
 */
#include "FalseLengths.h"

#include "AudioFixtures.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace quavera::test {
namespace {

std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    return path;
}

// A download stopped after `bytes`: the header still describes the whole song.
std::string cutShort(const std::string& from, const std::string& to, size_t bytes) {
    if (from.empty())
        return {};
    std::vector<char> all = readBytes(from);
    // The minimum keeps resize from padding a shorter file with zeros.
    all.resize(std::min(all.size(), bytes));
    return writeBytes(to, all);
}

// The caller names the output twice, in argv and in out, and the two must agree.
std::string encoded(const std::vector<std::string>& argv, const std::string& out) {
    return runTool(argv) == 0 ? out : std::string();
}

// The info frame's count of MPEG frames set to `frames`, as tools that rewrite tags have left it.
std::string withInfoFrameCount(const std::string& from, const std::string& to, uint32_t frames) {
    if (from.empty())
        return {};
    std::vector<char> bytes = readBytes(from);
    // The tag, its flags and the count take 12 bytes, so the bound keeps each read and write
    // inside the buffer.
    for (size_t at = 0; at + 12 <= std::min<size_t>(bytes.size(), 4096); ++at) {
        const bool info =
            std::memcmp(&bytes[at], "Xing", 4) == 0 || std::memcmp(&bytes[at], "Info", 4) == 0;
        // The lowest flag bit says that a frame count follows; without it those bytes belong to
        // another field.
        if (info && (bytes[at + 7] & 1)) {
            for (int i = 0; i < 4; ++i)
                bytes[at + 8 + i] = char(frames >> (24 - 8 * i));
            return writeBytes(to, bytes);
        }
    }
    return {};
}

std::map<std::string, FalseLength, std::less<>> make() {
    AudioFixtures& fixtures = AudioFixtures::shared();
    const std::string dir = fixtures.dir() + "/false-lengths";
    std::filesystem::create_directories(dir);
    const std::string tone30 = dir + "/tone30.wav";
    runTool(
        {"sox", "-n", "-r", "44100", "-c", "1", "-b", "16", tone30, "synth", "30", "sine", "440"});
    const std::string tone180 = dir + "/tone180.wav";
    runTool({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", tone180, "synth", "180", "sine",
             "220"});
    const std::string song =
        encoded({"lame", "--quiet", "-b", "128", tone30, dir + "/song.mp3"}, dir + "/song.mp3");
    // Variable bit rate: at a constant 32 kbit/s the frames are too small for LAME's info frame.
    const std::string book =
        encoded({"lame", "--quiet", "-V", "9", tone180, dir + "/book.mp3"}, dir + "/book.mp3");
    // The faststart flag puts the sample table ahead of the audio, so it survives the cut.
    const std::string aac = encoded({"ffmpeg", "-v", "error", "-y", "-i", tone30, "-c:a", "aac",
                                     "-b:a", "64k", "-movflags", "+faststart", dir + "/song.m4a"},
                                    dir + "/song.m4a");
    constexpr uint32_t kFrames = 100000; // 43:32 of MPEG-1 frames at 44.1 kHz
    // The product, 115200000000, needs 64 bits; the division truncates it to 2612244 ms. At 128
    // kbit/s the 4096 bytes kept of song.mp3 hold about a quarter of a second of its 30.
    return {
        {"Mp3WhoseInfoFrameCountsFarTooManyFrames",
         {withInfoFrameCount(fixtures.file("mp3"), dir + "/counted.mp3", kFrames),
          int64_t{kFrames} * 1152 * 1000 / 44100}},
        {"Mp3CutShort", {cutShort(song, dir + "/cut.mp3", 4096), 30000}},
        {"Mp3AudiobookCutShort", {cutShort(book, dir + "/cut-book.mp3", 80 * 1024), 180000}},
        {kCutAfterItsSampleTable, {cutShort(aac, dir + "/cut.m4a", 64 * 1024), 30000}},
    };
}

} // namespace

// The references stay valid until the process ends. An unknown name gives an empty path and a
// length of 0.
const FalseLength& falseLength(std::string_view name) {
    static const std::map<std::string, FalseLength, std::less<>> files = make();
    static const FalseLength none{};
    const auto found = files.find(name);
    return found == files.end() ? none : found->second;
}

} // namespace quavera::test
