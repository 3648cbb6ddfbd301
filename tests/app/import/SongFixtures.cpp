/*
 * Makes the test songs with command-line encoders, gives them known tags through TagLib and hands
 * out copies. The first copySong of a process goes through fixtureFolder, which, unless the folder
 * is already there, generates one tone and lets makeSong turn it into each kind, with and without
 * a cover. The table in allSongKinds drives both the making and the later lookup, so file names
 * must be built the same way in makeSong and copySong. The finished folder is shared between tests
 * and processes and must not be changed; tests work on copies in a TemporaryFolder.
 */
#include "SongFixtures.h"

#include "tta_encoder.h"
#include "wav_file.h"

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <taglib/aifffile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this. It is handed to the tools so that they run with
// the test's own environment.
extern char** environ;

namespace quavera::test {

namespace fs = std::filesystem;

namespace {

// Runs a tool and waits for it; any failure throws. The arguments come by value because
// posix_spawnp wants writable char pointers, which point into these strings and hold only while
// argv is alive and unchanged.
void run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(arg.data());
    // The argument list has no length, so a null pointer has to end it.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty input keeps a tool such as ffmpeg from reading the terminal. Standard output is
    // dropped as well, while standard error stays open, so that a tool's complaint reaches the
    // test log.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Looks the program up in PATH and returns the error number directly, not through errno.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: waitpid runs only if the start succeeded, and the exit code is read only
    // if the tool ended by itself, since a tool killed by a signal has none.
    if (rc != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("fixture tool failed: " + argv[0]);
}

TagLib::ByteVector asByteVector(const std::string& bytes) {
    // The length is passed along because picture data contains zero bytes, at which a plain C
    // string would end.
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size()));
}

TagLib::PropertyMap fixtureTags(const char* title) {
    TagLib::PropertyMap map;
    const auto set = [&](const char* key, const std::string& value) {
        // The encoding is named because kArtist has letters outside ASCII; TagLib would otherwise
        // take the bytes for Latin-1 and store the wrong letters.
        map.replace(key, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
    };
    set("TITLE", title);
    set("ARTIST", kArtist);
    set("ALBUM", kAlbum);
    set("ALBUMARTIST", kAlbumArtist);
    set("COMPOSER", kComposer);
    set("GENRE", kGenre);
    set("COMMENT", kComment);
    set("DATE", std::to_string(kYear));
    set("TRACKNUMBER", std::to_string(kTrack));
    set("DISCNUMBER", std::to_string(kDisc));
    set("REPLAYGAIN_TRACK_GAIN", kTrackGain);
    return map;
}

// Returns a new frame each time, because the tag it is added to takes ownership and deletes it;
// one frame must not go into two tags.
TagLib::ID3v2::AttachedPictureFrame* apicFrame() {
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType("image/png");
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setPicture(asByteVector(coverPngBytes()));
    return frame;
}

// Like apicFrame, a fresh object for each call, owned by the file or comment it is added to.
TagLib::FLAC::Picture* flacPicture() {
    auto* picture = new TagLib::FLAC::Picture;
    picture->setMimeType("image/png");
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setData(asByteVector(coverPngBytes()));
    return picture;
}

// Opens the finished file a second time, so its tags must be saved before. Each kind keeps
// pictures in its own place, which is why every case uses its own TagLib class.
void embedCover(SongKind kind, const std::string& path) {
    switch (kind) {
    case SongKind::Mp3: {
        TagLib::MPEG::File f(path.c_str());
        // The argument true creates the tag if the file has none; without it the call could return
        // null.
        f.ID3v2Tag(true)->addFrame(apicFrame());
        f.save();
        return;
    }
    case SongKind::Aac:
    case SongKind::Alac: {
        TagLib::MP4::File f(path.c_str());
        TagLib::MP4::CoverArtList covers;
        covers.append(
            TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG, asByteVector(coverPngBytes())));
        f.tag()->setItem("covr", covers);
        f.save();
        return;
    }
    case SongKind::Flac: {
        TagLib::FLAC::File f(path.c_str());
        // FLAC keeps pictures in metadata blocks of the file itself, whereas Vorbis and Opus below
        // carry them inside their comment tag.
        f.addPicture(flacPicture());
        f.save();
        return;
    }
    case SongKind::Vorbis: {
        TagLib::Ogg::Vorbis::File f(path.c_str());
        f.tag()->addPicture(flacPicture());
        f.save();
        return;
    }
    case SongKind::Opus: {
        TagLib::Ogg::Opus::File f(path.c_str());
        f.tag()->addPicture(flacPicture());
        f.save();
        return;
    }
    case SongKind::Wav: {
        TagLib::RIFF::WAV::File f(path.c_str());
        f.ID3v2Tag()->addFrame(apicFrame());
        f.save();
        return;
    }
    case SongKind::Aiff: {
        TagLib::RIFF::AIFF::File f(path.c_str());
        f.tag()->addFrame(apicFrame());
        f.save();
        return;
    }
    case SongKind::TtaId3v2:
    case SongKind::TtaApe:
        return; // rendered with the tags
    }
}

std::vector<uint8_t> readBytes(const std::string& path) {
    return ttaencoder::read_file(path);
}

// Our own encoder; the tags rendered by TagLib's tag classes and put where
// TTA files carry them: ID3v2 before the stream, APEv2 after it.
void makeTta(SongKind kind, const std::string& source, const std::string& out, const char* title,
             bool withCover) {
    const auto wav = ttaencoder::parse_wav(readBytes(source));
    std::vector<uint8_t> stream = ttaencoder::encode(wav.format, wav.samples).bytes;
    TagLib::ByteVector tag;
    if (kind == SongKind::TtaId3v2) {
        TagLib::ID3v2::Tag id3;
        id3.setProperties(fixtureTags(title));
        if (withCover)
            id3.addFrame(apicFrame());
        tag = id3.render();
        // At the very start, so the encoded stream follows the tag unchanged. The rendered bytes
        // are copied into the vector, and the tag object is no longer needed.
        stream.insert(stream.begin(), tag.begin(), tag.end());
    } else {
        TagLib::APE::Tag ape;
        ape.setProperties(fixtureTags(title));
        // An APE cover item is a file name, a zero byte and then the picture. The length 10 takes
        // in the nine letters of "cover.png" and the zero that ends the literal.
        if (withCover)
            ape.setData("COVER ART (FRONT)",
                        TagLib::ByteVector("cover.png", 10) + asByteVector(coverPngBytes()));
        tag = ape.render();
        stream.insert(stream.end(), tag.begin(), tag.end());
    }
    ttaencoder::write_file(out, stream);
}

std::vector<std::string> encoderCommand(SongKind kind, const std::string& in,
                                        const std::string& out) {
    const std::vector<std::string> ffmpeg = {"ffmpeg", "-v", "error", "-y", "-i", in, "-c:a"};
    // The output name goes last, after the codec's options; ffmpeg picks the container by its
    // extension, so AAC and ALAC both end up in an .m4a file.
    const auto with = [&](std::vector<std::string> codec) {
        auto argv = ffmpeg;
        argv.insert(argv.end(), codec.begin(), codec.end());
        argv.push_back(out);
        return argv;
    };
    switch (kind) {
    case SongKind::Mp3:
        return {"lame", "--quiet", in, out};
    case SongKind::Aac:
        return with({"aac", "-b:a", "96k"});
    case SongKind::Alac:
        return with({"alac"});
    case SongKind::Flac:
        return {"flac", "-s", "-f", in, "-o", out};
    case SongKind::Vorbis:
        return with({"libvorbis"});
    case SongKind::Opus:
        return with({"libopus"});
    case SongKind::Wav:
        return {"cp", in, out};
    case SongKind::Aiff:
        return {"sox", in, out};
    // Only the two TTA kinds get here. makeSong passes them to makeTta before asking for a
    // command, and has to, because run needs a program name in argv[0].
    default:
        return {};
    }
}

void makeSong(const SongKindInfo& info, const std::string& source, const fs::path& folder,
              bool withCover) {
    // The plain and the cover variant lie side by side, as song.mp3 and cover-song.mp3 for
    // example; copySong puts the name together in the same way.
    const std::string out =
        (folder / ((withCover ? "cover-" : "") + std::string(info.fileName))).string();
    if (info.kind == SongKind::TtaId3v2 || info.kind == SongKind::TtaApe) {
        makeTta(info.kind, source, out, info.name, withCover);
        return;
    }
    run(encoderCommand(info.kind, source, out));
    TagLib::FileRef ref(out.c_str());
    // The row name serves as the title, so a test can tell from the title which kind it has read.
    ref.file()->setProperties(fixtureTags(info.name));
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(ref.file())) {
        // Where iTunes and every ReplayGain scanner keep it; TagLib's
        // property names do not reach it.
        mp4->tag()->setItem("----:com.apple.iTunes:replaygain_track_gain",
                            TagLib::StringList(TagLib::String(kTrackGain)));
    }
    // Has to be on the disk before embedCover opens the same file, which adds the picture to the
    // tags it finds there.
    ref.file()->save();
    if (withCover)
        embedCover(info.kind, out);
}

// Made once per build tree: aside, then renamed into place, so parallel tests
// never see half a folder.
const fs::path& fixtureFolder() {
    // A static local is set up once per process, even with several threads. If a tool fails, the
    // exception leaves it unset and the next call tries again.
    static const fs::path folder = [] {
        const fs::path ready = QUAVERA_IMPORT_FIXTURES;
        // An existing folder is taken as it is. After a change to the tags, the encoders or the
        // tone, it must be deleted for the change to show.
        if (fs::exists(ready))
            return ready;
        // The process number keeps test programs that start together apart. The name differs from
        // the final one only at its end, so both lie in the same parent folder and a rename is
        // enough.
        const fs::path making = ready.string() + ".making." + std::to_string(getpid());
        fs::create_directories(making);
        const std::string source = (making / "source.wav").string();
        // 1.5 seconds is kSongLengthMs, and the two must change together. At 44,100 Hz it makes
        // 66,150 samples per channel, a count the test for cut TTA files is built on.
        run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "1.5", "sine",
             "440", "vol", "0.5"});
        for (const auto& info : allSongKinds()) {
            makeSong(info, source, making, false);
            makeSong(info, source, making, true);
        }
        std::error_code error;
        // A folder cannot be renamed over one that has files in it, so the process that comes
        // second gets an error here. This overload returns it instead of throwing.
        fs::rename(making, ready, error);
        if (error)
            fs::remove_all(making, error); // another test made it first
        return ready;
    }();
    return folder;
}

} // namespace

const std::vector<SongKindInfo>& allSongKinds() {
    // The order counts: MusicFolder puts every second song into Album/, and tests pick songs by
    // index. The row names become test names, so they may hold only letters and digits. Opus has
    // 48,000 Hz although the tone has 44,100, because Opus is decoded at that rate.
    static const std::vector<SongKindInfo> kinds = {
        {SongKind::Mp3, "Mp3", "song.mp3", "MPEG audio file", 44100},
        {SongKind::Aac, "Aac", "aac.m4a", "AAC audio file", 44100},
        {SongKind::Alac, "Alac", "alac.m4a", "Apple Lossless audio file", 44100},
        {SongKind::Flac, "Flac", "song.flac", "FLAC audio file", 44100},
        {SongKind::Vorbis, "Vorbis", "song.ogg", "Ogg Vorbis audio file", 44100},
        {SongKind::Opus, "Opus", "song.opus", "Opus audio file", 48000},
        {SongKind::Wav, "Wav", "song.wav", "WAV audio file", 44100},
        {SongKind::Aiff, "Aiff", "song.aiff", "AIFF audio file", 44100},
        {SongKind::TtaId3v2, "TtaId3v2", "id3v2.tta", "TTA audio file", 44100},
        {SongKind::TtaApe, "TtaApe", "ape.tta", "TTA audio file", 44100},
    };
    return kinds;
}

// GoogleTest finds this by the argument's namespace and prints the row name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const SongKindInfo& info, std::ostream* out) {
    *out << info.name;
}

const std::string& coverPngBytes() {
    static const std::string bytes = [] {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 40));
        QByteArray data;
        // The buffer writes into data and does not own it, so data is declared first and outlives
        // it.
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data.toStdString();
    }();
    return bytes;
}

TemporaryFolder::TemporaryFolder() {
    // A writable array, not a pointer to a literal, because mkdtemp replaces the six X in place
    // with the name it has chosen.
    char pattern[] = "/tmp/quavera-import-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Takes up any error, since an exception that leaves a destructor would end the whole test
    // program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string copySong(SongKind kind, const fs::path& folder, bool withCover, const std::string& as) {
    for (const auto& info : allSongKinds()) {
        if (info.kind != kind)
            continue;
        const std::string name = (withCover ? "cover-" : "") + std::string(info.fileName);
        // The copy drops the "cover-" prefix: the source name depends on withCover, the target
        // name only on the kind or on the name given.
        const fs::path target = folder / (as.empty() ? std::string(info.fileName) : as);
        // The name may contain a folder, as in "Album/new.flac", and copy_file does not create
        // one.
        fs::create_directories(target.parent_path());
        // Overwriting is allowed so that a test can replace a song in place, as the rescan test
        // does.
        fs::copy_file(fixtureFolder() / name, target, fs::copy_options::overwrite_existing);
        return target.string();
    }
    return {};
}

} // namespace quavera::test
