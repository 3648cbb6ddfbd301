/*
 * Builds the folder of small sound and video files that the format tests read, and keeps the table
 * of what each should be read as. The first call of formatFixtureFolder() makes a sine tone with
 * sox and hands it to makeFormat() once per row of allFormatCases(). That function picks a way by
 * file name: bytes written here for DSF, DSDIFF and the odd WAV, mpcenc for Musepack, FFmpeg for
 * the rest. A new format thus needs a row in the table and, unless FFmpeg's defaults suit it,
 * arguments or a branch of its own.
 */
#include "tests/app/import/FormatFixtures.h"

#include "tests/platform/audio/AudioFixtures.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace quavera::test {

namespace {

namespace fs = std::filesystem;
using namespace format_tags;

// Each option and its value are separate arguments, so spaces in a value need no quoting. The
// track goes in as "3/9", which a reader has to split to arrive at kTrack.
std::vector<std::string> ffmpegTags() {
    return {"-metadata", std::string("title=") + kTitle,
            "-metadata", std::string("artist=") + kArtist,
            "-metadata", std::string("album=") + kAlbum,
            "-metadata", std::string("genre=") + kGenre,
            "-metadata", std::string("album_artist=") + kAlbumArtist,
            "-metadata", "date=" + std::to_string(kYear),
            "-metadata", "track=" + std::to_string(kTrack) + "/9",
            "-metadata", "disc=" + std::to_string(kDisc)};
}

// FFmpeg writes no tags a reader here reads back into 3GPP files, so song.3g2 is untagged.
// The FFmpeg arguments between the input and the tags, per file name.
std::vector<std::string> ffmpegArguments(const std::string& fileName) {
    // Without -f FFmpeg chooses the container from the file name, so no-extension cannot do
    // without it, and ac3.m4a uses it to override its extension. Raw ADTS has no place for tags,
    // hence the ID3v2 tag put in front. RF64 is meant for files too big for plain WAV and has to
    // be forced on one this small.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"song.wv", {"-c:a", "wavpack"}},
        {"song.wma", {"-c:a", "wmav2"}},
        {"song.spx", {"-c:a", "libspeex", "-ar", "16000", "-ac", "1"}},
        {"song.ac3", {"-c:a", "ac3"}},
        {"song.eac3", {"-c:a", "eac3"}},
        {"adts.aac", {"-c:a", "aac", "-f", "adts", "-write_id3v2", "1"}},
        {"song.mka", {"-c:a", "flac"}},
        {"song.webm", {"-c:a", "libopus"}},
        {"oggflac.oga", {"-c:a", "flac", "-f", "ogg"}},
        {"flac-named.ogg", {"-c:a", "flac", "-f", "ogg"}},
        {"no-extension", {"-c:a", "libvorbis", "-f", "ogg"}},
        {"song.3g2", {"-c:a", "aac", "-ac", "1", "-ar", "22050"}},
        {"book.m4b", {"-c:a", "aac"}},
        {"flac.mp4", {"-c:a", "flac", "-strict", "-2"}},
        {"opus.mp4", {"-c:a", "libopus"}},
        {"ac3.m4a", {"-c:a", "ac3", "-f", "mp4"}},
        {"rf64.wav", {"-c:a", "pcm_s16le", "-rf64", "always"}},
    };
    for (const auto& [name, arguments] : table) {
        if (name == fileName)
            return arguments;
    }
    // A name without a row gets no arguments, which leaves container and codec to FFmpeg.
    return {};
}

// Writes the lowest byte first, as DSF wants its numbers: put(f, 28, 8) gives 1C and seven zero
// bytes. putBig() is the opposite, for DSDIFF.
void put(std::ofstream& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// DSF (Sony's DSD stream file): a DSD chunk, a fmt chunk, then the 1-bit samples in blocks
// of 4096 bytes per channel, here the idle pattern 0x69 (silence).
void writeDsf(const std::string& out, int seconds) {
    constexpr uint64_t rate = 2822400;
    constexpr uint64_t block = 4096;
    constexpr int channels = 2;
    const uint64_t samples = rate * uint64_t(seconds);
    // Eight samples fit in a byte, and each channel is filled up to whole blocks. One second is
    // 352800 bytes per channel, or 86.1 blocks, so 87 are written; for two channels that makes
    // 712704 bytes.
    const uint64_t blocks = (samples / 8 + block - 1) / block;
    const uint64_t dataBytes = blocks * block * channels;
    // The DSD chunk, the fmt chunk and the data chunk's header, then the samples; these sizes must
    // change together with the fields written below.
    const uint64_t total = 28 + 52 + 12 + dataBytes;
    std::ofstream f(out, std::ios::binary);
    f << "DSD ";
    put(f, 28, 8);
    put(f, total, 8);
    put(f, 0, 8); // no metadata chunk
    f << "fmt ";
    put(f, 52, 8);
    put(f, 1, 4);        // format version
    put(f, 0, 4);        // DSD raw
    put(f, 2, 4);        // stereo
    put(f, channels, 4); // channel count
    put(f, rate, 4);
    put(f, 1, 4); // bits per sample: least significant bit first
    // The true count per channel, not the padded one: 2822400 for a second, while 87 blocks have
    // room for 2850816. A reader needs it to leave out the padding.
    put(f, samples, 8);
    put(f, block, 4);
    put(f, 0, 4);
    f << "data";
    // In DSF a chunk's size includes its own 12-byte header, unlike in WAV or DSDIFF.
    put(f, 12 + dataBytes, 8);
    const std::string idle(dataBytes, '\x69');
    f.write(idle.data(), static_cast<std::streamsize>(idle.size()));
}

void putBig(std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A DSDIFF chunk: its ID, its 64-bit big-endian size, its body padded to an even length.
std::string dffChunk(const std::string& id, const std::string& body) {
    // The size leaves out both the header and the padding byte. The CMPR body below has 4 + 1 + 14
    // = 19 bytes, so its size says 19 while 20 bytes follow.
    std::string chunk = id;
    putBig(chunk, body.size(), 8);
    return chunk + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
}

// DSDIFF (Philips' DSD interchange file): version, properties (rate, channels, no
// compression), then the 1-bit samples interleaved byte by byte, here idle (silence).
void writeDff(const std::string& out, int seconds) {
    constexpr uint32_t rate = 2822400;
    std::string version, fs, channels, compression;
    putBig(version, 0x01050000, 4);
    putBig(fs, rate, 4);
    putBig(channels, 2, 2);
    const std::string name = "not compressed";
    compression = "DSD " + std::string(1, char(name.size())) + name;
    // The inner chunks are complete, padding included, before the outer one measures them, so
    // every enclosing size comes out right.
    const std::string properties = "SND " + dffChunk("FS  ", fs) +
                                   dffChunk("CHNL", channels + "SLFTSRGT") +
                                   dffChunk("CMPR", compression);
    // DSDIFF has no blocks to fill, so this is the exact length: 352800 bytes for each of two
    // channels, 705600 for a second.
    const std::string samples(size_t{rate} / 8 * 2 * size_t(seconds), '\x69');
    // The first "DSD " is the form type that opens the FRM8 body; the chunk of the same name holds
    // the samples.
    const std::string body = "DSD " + dffChunk("FVER", version) + dffChunk("PROP", properties) +
                             dffChunk("DSD ", samples);
    std::ofstream(out, std::ios::binary) << dffChunk("FRM8", body);
}

// A WAV with an empty chunk between "fmt " and "data", as some editors write.
void writeWavWithEmptyChunk(const std::string& source, const std::string& out) {
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search starts behind "RIFF", the size and "WAVE", which take 12 bytes.
    const size_t data = bytes.find("data", 12);
    // Four bytes of ID and a size of zero; the explicit length 8 keeps the NULs.
    bytes.insert(data, std::string("junk\0\0\0\0", 8));
    // RIFF's size counts all that follows its first 8 bytes, so it is computed after the insertion
    // and stored lowest byte first. The old value would be 8 short.
    const uint32_t riffSize = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>((riffSize >> (8 * i)) & 0xFF);
    std::ofstream(out, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Writes one file into folder. Only the last branch looks at format.tagged: the handmade files
// never get tags, and the Musepack and video files always do.
void makeFormat(const FormatCase& format, const std::string& source, const fs::path& folder) {
    const std::string out = (folder / format.fileName).string();
    const std::string name = format.fileName;
    if (name == "song.dsf") {
        // Whole seconds only: 1000 / 1000 is 1, but 500 would give 0 and 1500 would be cut to 1.
        // kFormatLengthMs has to stay a multiple of 1000 for these files to match the others.
        writeDsf(out, kFormatLengthMs / 1000);
    } else if (name == "song.dff") {
        writeDff(out, kFormatLengthMs / 1000);
    } else if (name == "empty-chunk.wav") {
        writeWavWithEmptyChunk(source, out);
    } else if (name == "song.mpc") {
        // mpcenc reads its tags in the locale's charset: UTF-8 whatever the caller's locale is.
        runTool({"env",
                 "LC_ALL=C.UTF-8",
                 "mpcenc",
                 "--silent",
                 "--overwrite",
                 "--tag",
                 std::string("Title=") + kTitle,
                 "--tag",
                 std::string("Artist=") + kArtist,
                 "--tag",
                 std::string("Album=") + kAlbum,
                 "--tag",
                 std::string("Genre=") + kGenre,
                 "--tag",
                 std::string("Album Artist=") + kAlbumArtist,
                 "--tag",
                 "Year=" + std::to_string(kYear),
                 "--tag",
                 "Track=" + std::to_string(kTrack),
                 "--tag",
                 "Disc=" + std::to_string(kDisc),
                 source,
                 out});
    } else if (name == "video.mp4" || name == "video.mkv") {
        // Input 0 is an endless test picture and input 1 the tone. The maps take video from one
        // and sound from the other, and -shortest ends the file with the tone.
        std::vector<std::string> argv = {"ffmpeg",   "-v",
                                         "error",    "-y",
                                         "-f",       "lavfi",
                                         "-i",       "testsrc=size=64x48:rate=10",
                                         "-i",       source,
                                         "-map",     "0:v",
                                         "-map",     "1:a",
                                         "-c:v",     "mpeg4",
                                         "-c:a",     name == "video.mp4" ? "aac" : "libvorbis",
                                         "-shortest"};
        for (auto& tag : ffmpegTags())
            argv.push_back(tag);
        argv.push_back(out);
        runTool(argv);
    } else {
        std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-y", "-i", source};
        // FFmpeg applies options to the next file named, so codec and tags have to stand between
        // the input and the output path.
        for (auto& argument : ffmpegArguments(name))
            argv.push_back(argument);
        if (format.tagged) {
            for (auto& tag : ffmpegTags())
                argv.push_back(tag);
        }
        argv.push_back(out);
        runTool(argv);
    }
}

} // namespace

// A local static, built on first use, so tests can be registered from it whatever order static
// objects are initialised in. The third column must equal the tag reader's text exactly.
const std::vector<FormatCase>& allFormatCases() {
    static const std::vector<FormatCase> cases = {
        {"WavPack", "song.wv", "WavPack audio file", true},
        {"Musepack", "song.mpc", "Musepack audio file", true},
        {"Wma", "song.wma", "Windows Media audio file", true},
        {"Speex", "song.spx", "Speex audio file", true},
        {"Ac3", "song.ac3", "AC-3 audio file", false},
        {"Eac3", "song.eac3", "E-AC-3 audio file", false},
        {"AdtsAac", "adts.aac", "AAC audio file", true},
        {"Matroska", "song.mka", "Matroska audio file", true},
        {"WebM", "song.webm", "WebM audio file", true},
        {"OggFlac", "oggflac.oga", "Ogg FLAC audio file", true},
        {"OggFlacNamedOgg", "flac-named.ogg", "Ogg FLAC audio file", true},
        {"NoExtension", "no-extension", "Ogg Vorbis audio file", true},
        {"ThreeGpp2", "song.3g2", "3GPP audio file", false},
        {"Audiobook", "book.m4b", "AAC audiobook file", true},
        {"Mp4Flac", "flac.mp4", "FLAC audio file", true},
        {"Mp4Opus", "opus.mp4", "Opus audio file", true},
        {"Mp4Ac3", "ac3.m4a", "AC-3 audio file", true},
        {"Rf64", "rf64.wav", "WAV audio file", false},
        {"WavEmptyChunk", "empty-chunk.wav", "WAV audio file", false},
        {"Dsf", "song.dsf", "DSD audio file", false},
        {"Dff", "song.dff", "DSD audio file", false},
        {"Mp4Video", "video.mp4", "MPEG-4 video file", true},
        {"MatroskaVideo", "video.mkv", "Matroska video file", true},
    };
    return cases;
}

// GoogleTest finds this by argument-dependent lookup and prints a row's name in place of its raw
// bytes.
void PrintTo(const FormatCase& format, std::ostream* out) {
    *out << format.name;
}

// Made aside, then renamed into place, so parallel tests never see half a folder.
const fs::path& formatFixtureFolder() {
    static const fs::path folder = [] {
        const fs::path ready = QUAVERA_FORMAT_FIXTURES;
        // A folder that exists is taken as it is, so after a change to the cases or the writers it
        // has to be deleted before new files appear.
        if (fs::exists(ready))
            return ready;
        // The process ID keeps parallel test processes apart. Lying beside the final folder, it is
        // on the same file system, which the rename requires. The tone goes into a separate folder
        // so that it never ends up among the fixtures.
        const fs::path making = ready.string() + ".making." + std::to_string(getpid());
        const fs::path work = ready.string() + ".source." + std::to_string(getpid());
        fs::create_directories(making);
        fs::create_directories(work);
        const std::string source = (work / "source.wav").string();
        runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth",
                 std::to_string(kFormatLengthMs / 1000.0), "sine", "440", "vol", "0.5"});
        for (const auto& format : allFormatCases())
            makeFormat(format, source, making);
        std::error_code error;
        fs::remove_all(work, error);
        // Fails when another process has already put a filled folder there. A success clears
        // error, so trouble in the clean-up before it does not count.
        fs::rename(making, ready, error);
        if (error)
            fs::remove_all(making, error); // another test made it first
        return ready;
    }();
    return folder;
}

} // namespace quavera::test
