/*
 * Covers the ways sound leaves the program, short of a real device. The WAV writer is checked by
 * reading its files back, including one whose process was killed. The other tests follow the
 * choice of output from the text of the setting, through the environment variable that overrides
 * it, to the object that is created.
 */
#include "AudioFixtures.h"
#include "platform/audio/AudioOutputFactory.h"
#include "platform/audio/WavFileWriter.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quavera::test {
namespace {

std::string scratchPath(const std::string& name) {
    return AudioFixtures::shared().dir() + "/" + name;
}

// Values run from -0.5 to just below 0.5 and repeat every 2000 samples, so lost or shifted samples
// change the data.
std::vector<float> ramp(int frames, int channels) {
    std::vector<float> samples(size_t(frames) * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 2000) / 2000.0f - 0.5f;
    return samples;
}

TEST(WavFileWriter, HeaderCountsEverySampleAppended) {
    const std::string path = scratchPath("writer.wav");
    const auto samples = ramp(3000, 2);
    {
        WavFileWriter writer;
        ASSERT_TRUE(writer.open(path, {48000, 2}));
        EXPECT_TRUE(readWav(path).valid); // even with no sample yet
        ASSERT_TRUE(writer.append(samples.data(), 1000));
        // append() counts frames while the pointer counts floats: 1000 stereo frames are 2000
        // floats.
        ASSERT_TRUE(writer.append(samples.data() + 2000, 2000));
        EXPECT_EQ(writer.framesWritten(), 3000);
    }
    const WavFile wav = readWav(path);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.samples.format, (AudioFormat{48000, 2}));
    // A frame takes 8 bytes, two channels of 4-byte floats, so 3000 frames are 24000 bytes.
    EXPECT_EQ(wav.dataSize, 3000u * 8);
    EXPECT_EQ(wav.riffSize, wav.dataSize + WavFileWriter::kHeaderBytes - 8);
    EXPECT_EQ(wav.fileSize, wav.dataSize + WavFileWriter::kHeaderBytes);
    EXPECT_EQ(wav.samples.data, samples);
}

TEST(WavFileWriter, FileOfAKilledWriterIsComplete) {
    const std::string path = scratchPath("killed.wav");
    const auto samples = ramp(1024, 2);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WavFileWriter writer;
        // _exit() leaves the child without running the exit handlers inherited from the test
        // program. It also ends without a signal, so the parent's check fails if the file could
        // not be opened.
        if (!writer.open(path, {44100, 2}))
            _exit(1);
        for (int i = 0; i < 5; ++i)
            writer.append(samples.data(), 1024);
        // SIGKILL cannot be caught: no destructor runs and no buffer is flushed. Samples and
        // header must have reached the system by the time each append() returns.
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const WavFile wav = readWav(path);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.samples.frames(), 5 * 1024);
}

TEST(WavFileWriter, RefusesAnUnwritablePath) {
    WavFileWriter writer;
    EXPECT_FALSE(writer.open(scratchPath("no/such/folder/out.wav"), {44100, 2}));
    // After a failed open, append() must return false before it reads the samples, as the pointer
    // here is null.
    EXPECT_FALSE(writer.append(nullptr, 10));
}

TEST(AudioOutputChoice, ReadsTheSettingValue) {
    struct Case {
        const char* value;
        AudioOutputChoice::Kind kind;
        const char* path;
    };
    // A path is taken as it stands, blanks included. Unknown or empty text and "file:" without a
    // path all fall back to Pulse.
    const Case cases[] = {
        {"pulse", AudioOutputChoice::Kind::Pulse, ""},
        {"null", AudioOutputChoice::Kind::Null, ""},
        {"file:/tmp/out put.wav", AudioOutputChoice::Kind::File, "/tmp/out put.wav"},
        {"file:", AudioOutputChoice::Kind::Pulse, ""},
        {"", AudioOutputChoice::Kind::Pulse, ""},
        {"alsa", AudioOutputChoice::Kind::Pulse, ""},
    };
    for (const auto& c : cases) {
        const AudioOutputChoice choice = parseAudioOutputChoice(c.value);
        EXPECT_EQ(choice.kind, c.kind) << c.value;
        EXPECT_EQ(choice.path, c.path) << c.value;
    }
}

class OutputFactory : public testing::Test {
protected:
    // The environment belongs to the whole process, so both variables are cleared even when a test
    // stops at a failed assertion; otherwise they would steer later tests.
    void TearDown() override {
        unsetenv(kAudioOutputVariable);
        unsetenv("PULSE_SERVER");
    }
};

TEST_F(OutputFactory, EnvironmentOverridesTheSetting) {
    // The variable wins over the argument in both directions, and once it is removed the argument
    // counts again.
    setenv(kAudioOutputVariable, "null", 1);
    EXPECT_EQ(createAudioOutput("pulse")->name(), "null");
    const std::string path = scratchPath("factory.wav");
    setenv(kAudioOutputVariable, ("file:" + path).c_str(), 1);
    EXPECT_EQ(createAudioOutput("null")->name(), "file");
    unsetenv(kAudioOutputVariable);
    EXPECT_EQ(createAudioOutput("null")->name(), "null");
}

TEST_F(OutputFactory, UnreachableSoundServerFallsBackToNull) {
    // Points the client at a socket that does not exist, so the connection fails whether or not
    // the machine runs a sound server.
    setenv("PULSE_SERVER", ("unix:" + scratchPath("no-server/native")).c_str(), 1);
    auto output = createAudioOutput("pulse");
    ASSERT_TRUE(output);
    EXPECT_EQ(output->name(), "null");
}

} // namespace
} // namespace quavera::test
