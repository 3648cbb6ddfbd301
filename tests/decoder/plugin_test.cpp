// The plug-in as the player and a user meet it: the private temporary WAV
// path, the bundle through its C ABI, and the ardelio tool.
#include "abi/DecoderPluginAbi.h"
#include "controller.h"
#include "decoder_fixtures.h"
#include "tta_encoder.h"
#include "wav_file.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Drives the decoder from outside at several levels: the choice of the temporary path, the bundle
// loaded at run time, the controller on a pipe, and the tool as a child process. Decoding tests
// write an encoded stream to a scratch directory and compare the result byte for byte with the WAV
// expected from the same samples. The path and bundle tests steer the output through environment
// variables, which belong to the whole process, so guards restore them and those tests must not
// run in parallel threads. POSIX leaves the declaration of environ to the program; the tool
// inherits its contents.
extern char** environ;

using namespace decoder_test;
namespace fs = std::filesystem;

namespace {

// A private scratch directory, removed afterwards.
class Scratch {
public:
    Scratch() {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal. The directory it makes has mode 0700, which the
        // path tests rely on when they expect it to be accepted.
        char tmpl[] = "/tmp/ardelio-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    ~Scratch() { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// Remembers one environment variable and puts it back on destruction. It keeps only the pointer to
// the name, so the name must outlive the guard, as a string literal does.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The value is copied because a later setenv or unsetenv may invalidate the pointer from
        // getenv. had_ tells a variable that was set to an empty string from one that was not set.
        if (const char* v = getenv(name))
            old_ = v, had_ = true;
    }
    ~EnvGuard() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

std::string read_text(const std::string& path) {
    const auto b = ttaencoder::read_file(path);
    return std::string(b.begin(), b.end());
}

// The members initialise in order of declaration, and tta and wav are built from format and
// samples, so those two must stay first. At 44100 Hz the 50000 samples per channel span two
// frames, 46080 and 3920.
struct Fixture {
    ttaencoder::Format format{1, 2, 16, 44100};
    std::vector<int32_t> samples = make_signal(Signal::speechlike, 2, 50000, 16);
    std::vector<uint8_t> tta = ttaencoder::encode(format, samples).bytes;
    std::vector<uint8_t> wav = expected_wav(format, samples);
};

} // namespace

// Walks down the order of preference: the plug-in's own variable names the directory itself,
// XDG_RUNTIME_DIR gets a quavera subdirectory, and without both the path falls back to /tmp with
// the effective user id in the name.
TEST(TempWavPath, PrivateDirectoryChoices) {
    Scratch scratch;
    EnvGuard g1(QUAVERA_TEMP_DIR_ENV), g2("XDG_RUNTIME_DIR");
    char path[4096];

    setenv(QUAVERA_TEMP_DIR_ENV, scratch.dir().c_str(), 1);
    ASSERT_EQ(quavera_temp_wav_path(path, sizeof path), 0);
    EXPECT_EQ(std::string(path), scratch.path("qvttf.wav"));

    unsetenv(QUAVERA_TEMP_DIR_ENV);
    setenv("XDG_RUNTIME_DIR", scratch.dir().c_str(), 1);
    ASSERT_EQ(quavera_temp_wav_path(path, sizeof path), 0);
    EXPECT_EQ(std::string(path), scratch.path("quavera/qvttf.wav"));
    struct stat st {};
    // lstat does not follow links, so this looks at the entry itself. The subdirectory was not
    // made by the test, so the call above must have created it, open to the owner alone.
    ASSERT_EQ(lstat(scratch.path("quavera").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(quavera_temp_wav_path(path, sizeof path), 0);
    EXPECT_EQ(std::string(path), "/tmp/quavera-" + std::to_string(geteuid()) + "/qvttf.wav");
    EXPECT_NE(quavera_temp_wav_path(path, 10), 0) << "buffer too small";
}

TEST(TempWavPath, RefusesDirectoriesOthersCouldUse) {
    Scratch scratch;
    EnvGuard g(QUAVERA_TEMP_DIR_ENV);
    char path[4096];
    mkdir(scratch.path("open").c_str(), 0755);
    // The mode given to mkdir is reduced by the umask. Under a umask of 077 the directory would
    // come out as 0700 and be accepted, so chmod sets 0755 explicitly.
    chmod(scratch.path("open").c_str(), 0755);
    mkdir(scratch.path("private").c_str(), 0700);
    // The target is a directory that would pass on its own, so a refusal can only come from the
    // link.
    symlink(scratch.path("private").c_str(), scratch.path("link").c_str());
    ttaencoder::write_file(scratch.path("file"), {1});
    for (const char* name : {"open", "link", "file"}) {
        setenv(QUAVERA_TEMP_DIR_ENV, scratch.path(name).c_str(), 1);
        EXPECT_NE(quavera_temp_wav_path(path, sizeof path), 0) << name;
    }
}

// Loads the bundle anew for each test and points its output at a scratch directory. GoogleTest
// calls TearDown even after a fatal failure in SetUp, so handle_ may still be null there.
class Bundle : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the bundle's undefined functions at once, so a missing one fails here
        // and not in the middle of a decode.
        handle_ = dlopen(ARDELIO_BUNDLE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        version_ = reinterpret_cast<quavera_decoder_abi_version_fn>(
            dlsym(handle_, QUAVERA_DECODER_ABI_VERSION_SYMBOL));
        create_ = reinterpret_cast<quavera_decoder_create_fn>(
            dlsym(handle_, QUAVERA_DECODER_CREATE_SYMBOL));
        decode_ = reinterpret_cast<quavera_decoder_decode_fn>(
            dlsym(handle_, QUAVERA_DECODER_DECODE_SYMBOL));
        destroy_ = reinterpret_cast<quavera_decoder_destroy_fn>(
            dlsym(handle_, QUAVERA_DECODER_DESTROY_SYMBOL));
        ASSERT_TRUE(version_ && create_ && decode_ && destroy_);
        setenv(QUAVERA_TEMP_DIR_ENV, scratch_.dir().c_str(), 1);
    }
    void TearDown() override {
        if (handle_)
            dlclose(handle_);
    }
    // Decodes file (nullptr: no stream) through a fresh instance.
    int decode(const std::string& file, std::string* out = nullptr) {
        quavera_decoder* d = create_();
        EXPECT_NE(d, nullptr);
        // An empty name passes a null FILE* to the decoder.
        FILE* in = file.empty() ? nullptr : fopen(file.c_str(), "rb");
        // Capture wraps only the decode call, so that out holds the decoder's own console text.
        // The text from standard error is collected and dropped.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int r = decode_(d, in);
        const std::string o = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        if (out)
            *out = o;
        // The stream belongs to the caller: decode must leave it open, because it is read once
        // more and closed here.
        if (in) {
            EXPECT_NE(fgetc(in), -2) << "the stream is still open";
            fclose(in);
        }
        destroy_(d);
        return r;
    }

    // Declared before scratch_ and constructed before SetUp runs, so it records the value from
    // before SetUp changes the variable.
    EnvGuard env_{QUAVERA_TEMP_DIR_ENV};
    Scratch scratch_;
    void* handle_ = nullptr;
    quavera_decoder_abi_version_fn version_ = nullptr;
    quavera_decoder_create_fn create_ = nullptr;
    quavera_decoder_decode_fn decode_ = nullptr;
    quavera_decoder_destroy_fn destroy_ = nullptr;
};

TEST_F(Bundle, DecodesIntoThePrivateTemporaryFile) {
    EXPECT_EQ(version_(), QUAVERA_DECODER_ABI_VERSION);
    Fixture fx;
    const std::string song = scratch_.path("song.tta");
    ttaencoder::write_file(song, fx.tta);
    const std::string wav = scratch_.path("qvttf.wav");
    // The new WAV takes 44 + 50000 * 4 = 200044 bytes. If the old 500000 were not cut off, a tail
    // of 0x33 would remain and the comparison would fail. The 0644 mode likewise shows that an
    // existing file ends up as 0600.
    ttaencoder::write_file(wav, std::vector<uint8_t>(500000, 0x33)); // an older, longer decode
    chmod(wav.c_str(), 0644);

    std::string out;
    EXPECT_EQ(decode(song, &out), 0);
    EXPECT_EQ(ttaencoder::read_file(wav), fx.wav);
    EXPECT_EQ(out.substr(0, 15), "Decode:  wrote ");
    struct stat st {};
    ASSERT_EQ(stat(wav.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Bundle, DoesNotFollowAPlantedLink) {
    Fixture fx;
    const std::string song = scratch_.path("song.tta");
    ttaencoder::write_file(song, fx.tta);
    const std::string victim = scratch_.path("victim");
    ttaencoder::write_file(victim, {'k', 'e', 'e', 'p'});
    // The link stands where the decoder wants to write. Following it would overwrite victim, so
    // the decode has to fail and the four bytes have to survive.
    ASSERT_EQ(symlink(victim.c_str(), scratch_.path("qvttf.wav").c_str()), 0);
    std::string out;
    EXPECT_NE(decode(song, &out), 0);
    EXPECT_EQ(read_text(victim), "keep");
    EXPECT_EQ(out, "Error:   can't write to output file\n" + kSep + "\n\n");
}

TEST_F(Bundle, NoStreamIsAReadError) {
    std::string out;
    EXPECT_NE(decode("", &out), 0);
    EXPECT_EQ(out, "Error:   can't read from input file\n" + kSep + "\n\n");
}

TEST_F(Bundle, RefusedInputLeavesAnEmptyFile) {
    const std::string song = scratch_.path("not.tta");
    ttaencoder::write_file(song, std::vector<uint8_t>(100, 'x'));
    EXPECT_EQ(decode(song), 1);
    // A refused start must leave no output bytes, not even a WAV header.
    EXPECT_EQ(ttaencoder::read_file(scratch_.path("qvttf.wav")).size(), 0u);
}

TEST(Controller, DecodesFromAPipe) {
    // A stream that cannot be repositioned is read whole first.
    Scratch scratch;
    Fixture fx;
    ttaencoder::write_file(scratch.path("song.tta"), fx.tta);
    // A pipe cannot seek, unlike the regular files used in the bundle tests.
    FILE* in = popen(("cat " + scratch.path("song.tta")).c_str(), "r");
    ASSERT_NE(in, nullptr);
    FILE* out = fopen(scratch.path("out.wav").c_str(), "wb");
    ttaenc::SilentConsole quiet;
    ardelio::Controller controller(quiet);
    EXPECT_EQ(controller.decompress(in, out), 0);
    pclose(in);
    // Closing flushes the buffered output, so it has to come before the file is read back.
    fclose(out);
    EXPECT_EQ(ttaencoder::read_file(scratch.path("out.wav")), fx.wav);
}

namespace {

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs the tool to its end and collects its exit status and both outputs. They go to files and not
// to pipes, so a child that writes a whole WAV cannot block on a full pipe while the parent waits.
ToolRun run_tool(const std::vector<std::string>& args, const Scratch& s) {
    std::vector<char*> argv;
    std::string tool = ARDELIO_TOOL_PATH;
    argv.push_back(tool.data());
    // posix_spawn wants writable char pointers. All strings are copied before their addresses are
    // taken, since a growing vector could move them and leave argv dangling.
    std::vector<std::string> copy = args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // O_TRUNC matters where a test runs the tool several times in one scratch directory: a shorter
    // output must not keep the tail of the previous one.
    posix_spawn_file_actions_addopen(&fa, 1, s.path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&fa, 2, s.path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid;
    ToolRun r;
    if (posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        // A child ended by a signal gives -1, as does a failed spawn, so neither can pass for a
        // real exit status.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = read_text(s.path("stdout"));
    r.err = read_text(s.path("stderr"));
    return r;
}

} // namespace

TEST(Tool, DecodesAFile) {
    Scratch s;
    Fixture fx;
    ttaencoder::write_file(s.path("in.tta"), fx.tta);
    const ToolRun r = run_tool({s.path("in.tta"), s.path("out.wav")}, s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ttaencoder::read_file(s.path("out.wav")), fx.wav);
    // The summary up to its elapsed seconds, which depend on the wall clock.
    const std::string line = ttaenc::summary_line(static_cast<uint32_t>(fx.wav.size()),
                                                  static_cast<uint32_t>(fx.tta.size()), 0);
    // The 6 is the length of "time: ", so the comparison covers the label and stops before the
    // digits.
    const size_t time_at = line.find("time: ") + 6;
    EXPECT_EQ(r.out.substr(0, time_at), line.substr(0, time_at));
    EXPECT_EQ(r.out.substr(r.out.size() - kSep.size() - 1), kSep + "\n");
    EXPECT_EQ(r.err, kErase);
}

TEST(Tool, StandardOutputCarriesOnlyTheWav) {
    Scratch s;
    Fixture fx;
    ttaencoder::write_file(s.path("in.tta"), fx.tta);
    const ToolRun r = run_tool({s.path("in.tta"), "-"}, s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::vector<uint8_t>(r.out.begin(), r.out.end()), fx.wav);
    // With "-" the WAV occupies standard output, so the summary has to move to standard error.
    EXPECT_NE(r.err.find("Decode:  wrote "), std::string::npos);
}

TEST(Tool, AnyThreadCountWritesTheSameWav) {
    Scratch s;
    Fixture fx;
    ttaencoder::write_file(s.path("in.tta"), fx.tta);
    // The stream has two frames, so these counts cover fewer threads than frames, as many, and
    // more.
    for (const char* threads : {"1", "2", "3"}) {
        const ToolRun r = run_tool({"-j", threads, s.path("in.tta"), "-"}, s);
        EXPECT_EQ(r.status, 0) << threads;
        EXPECT_EQ(std::vector<uint8_t>(r.out.begin(), r.out.end()), fx.wav) << threads;
    }
}

// Status 1 stands for a failed decode and 2 for a command line that cannot be used. The unwritable
// case also has a bad input, yet expects the output error, so that one must be reported first.
TEST(Tool, ExitStatus) {
    const std::string kUsage =
        "usage: ardelio [-j THREADS] IN.tta OUT.wav   (OUT - for standard output)\n";
    Scratch s;
    ttaencoder::write_file(s.path("bad.tta"), std::vector<uint8_t>(64, 'x'));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {"refused",
         {s.path("bad.tta"), s.path("o.wav")},
         1,
         "",
         kErase + "Error:   not compatible file format\n" + kSep + "\n"},
        {"missing input",
         {s.path("none.tta"), s.path("o.wav")},
         1,
         "Error:   can't read from input file\n" + kSep + "\n\n",
         kErase},
        {"unwritable output",
         {s.path("bad.tta"), s.path("no/such/dir.wav")},
         1,
         "Error:   can't write to output file\n" + kSep + "\n\n",
         kErase},
        {"usage", {"one"}, 2, "", kUsage},
        {"thread count not a number",
         {"-j", "x", s.path("bad.tta"), s.path("o.wav")},
         2,
         "",
         kUsage},
        {"no threads", {"-j", "0", s.path("bad.tta"), s.path("o.wav")}, 2, "", kUsage},
    };
    for (const auto& c : cases) {
        const ToolRun r = run_tool(c.args, s);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}
