/*
 * Loads decoder plug-ins by name, remembers the outcome of each first load, and runs them on songs
 * in one of two ways. streamFor opens the song and gives its descriptor to a version 2 plug-in,
 * which then decodes on demand. decodedFileFor goes through LaunchPlugIn, which empties the
 * temporary file, has the plug-in decode the whole song and reports a plug-in that cannot run with
 * an alert. Both ways get their entry points from plugIn(), so a bundle is looked for and checked
 * once per host.
 */
#include "app/playback/DecoderPlugInHost.h"

#include "abi/DecoderPluginAbi.h"
#include "app/playback/PlugInStream.h"
#include "platform/audio/UnicodePath.h"
#include "platform/core/BundleCode.h"
#include "platform/core/Dialogs.h"
#include "platform/core/LocalizedString.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace quavera {

namespace {

Q_LOGGING_CATEGORY(decoderLog, "quavera.decoder")

// The plug-in's entry points, found after its ABI version was checked.
struct DecoderEntryPoints {
    int version = 0;
    quavera_decoder_create_fn create = nullptr;
    quavera_decoder_decode_fn decode = nullptr;
    quavera_decoder_destroy_fn destroy = nullptr;
    DecoderStreamEntry stream; // version 2 only
};

// Null when the plug-in does not export the name; findEntryPoints tests for that before anything
// is called.
template <typename Fn> Fn symbol(void* code, const char* name) {
    return reinterpret_cast<Fn>(dlsym(code, name));
}

// The version is settled before the other names are looked up, because it decides which of them
// must exist. On false, entry may be partly filled, so its pointers must not be used.
bool findEntryPoints(void* code, DecoderEntryPoints* entry) {
    auto version = symbol<quavera_decoder_abi_version_fn>(code, QUAVERA_DECODER_ABI_VERSION_SYMBOL);
    if (!version) {
        qCWarning(decoderLog, "the decoder exports no ABI version");
        return false;
    }
    entry->version = version();
    if (entry->version < QUAVERA_DECODER_ABI_VERSION_WHOLE_FILE ||
        entry->version > QUAVERA_DECODER_ABI_VERSION) {
        qCWarning(
            decoderLog, "the decoder's ABI version is %d; this player loads versions %d to %d",
            entry->version, QUAVERA_DECODER_ABI_VERSION_WHOLE_FILE, QUAVERA_DECODER_ABI_VERSION);
        return false;
    }
    entry->create = symbol<quavera_decoder_create_fn>(code, QUAVERA_DECODER_CREATE_SYMBOL);
    entry->decode = symbol<quavera_decoder_decode_fn>(code, QUAVERA_DECODER_DECODE_SYMBOL);
    entry->destroy = symbol<quavera_decoder_destroy_fn>(code, QUAVERA_DECODER_DESTROY_SYMBOL);
    // Streaming shares create and destroy with whole-file decoding and adds four functions of its
    // own.
    if (entry->version >= 2) {
        DecoderStreamEntry& s = entry->stream;
        s.create = entry->create;
        s.destroy = entry->destroy;
        s.open = symbol<quavera_decoder_stream_open_fn>(code, QUAVERA_DECODER_STREAM_OPEN_SYMBOL);
        s.read = symbol<quavera_decoder_stream_read_fn>(code, QUAVERA_DECODER_STREAM_READ_SYMBOL);
        s.seek = symbol<quavera_decoder_stream_seek_fn>(code, QUAVERA_DECODER_STREAM_SEEK_SYMBOL);
        s.close =
            symbol<quavera_decoder_stream_close_fn>(code, QUAVERA_DECODER_STREAM_CLOSE_SYMBOL);
        if (!s.complete()) {
            qCWarning(decoderLog,
                      "the decoder claims ABI version 2 but lacks its stream functions");
            return false;
        }
    }
    // decode is required of version 2 as well, since LaunchPlugIn calls it whatever the version.
    return entry->create && entry->decode && entry->destroy;
}

// An earlier song left in the temporary file must never play in place of this
// one, whether or not the plug-in gets to decode: empty it first. Links are not
// followed; the folder is private to the user.
void emptyTemporaryFile(const std::string& path) {
    if (path.empty())
        return;
    // Without O_CREAT a missing file stays missing; O_TRUNC does the emptying at open, so nothing
    // needs to be written.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
}

} // namespace

// A plug-in as its first load left it.
struct DecoderPlugInHost::PlugIn {
    // NotFound and Unloadable are kept apart because LaunchPlugIn shows a different alert for
    // each.
    enum class State { Usable, NotFound, Unloadable };
    State state = State::NotFound;
    DecoderEntryPoints entry;
};

// Failures are kept like successes, so a plug-in added after a failed lookup is not noticed by
// this host. The returned reference stays valid as long as the host, because a filled slot is
// never replaced.
const DecoderPlugInHost::PlugIn& DecoderPlugInHost::plugIn(const QString& name) {
    // Creates an empty slot for a new name; the reference lets the result be stored at the end
    // without a second lookup.
    std::shared_ptr<const PlugIn>& kept = plugIns_[name];
    if (kept)
        return *kept;
    auto loaded = std::make_shared<PlugIn>();
    const QString path = plugInPath(name);
    if (QFileInfo::exists(path)) {
        QString why;
        void* code = loadBundleCode(path, &why);
        const bool usable = code && findEntryPoints(code, &loaded->entry);
        // findEntryPoints logs its own reasons, so only a text left in why is logged here.
        if (!usable && !why.isEmpty())
            qCWarning(decoderLog, "%s", qUtf8Printable(why));
        loaded->state = usable ? PlugIn::State::Usable : PlugIn::State::Unloadable;
    }
    kept = std::move(loaded);
    return *kept;
}

QString DecoderPlugInHost::plugInPath(const QString& name) const {
    // A variable set to nothing counts as unset. With "/opt/dec" the plug-in "Ardelio" is sought
    // at "/opt/dec/Ardelio.bundle".
    const QString overridden = qEnvironmentVariable(kFolderVariable);
    const QString folder =
        overridden.isEmpty() ? bundle_.containerPath() + QStringLiteral("/Decoders") : overridden;
    return folder + QStringLiteral("/") + name + QStringLiteral(".bundle");
}

std::string DecoderPlugInHost::temporaryFile() {
    char path[PATH_MAX];
    // The empty path returned on failure is one that emptyTemporaryFile skips.
    if (quavera_temp_wav_path(path, sizeof path) != 0) {
        qCWarning(decoderLog, "no private folder for the decoded file");
        return {};
    }
    return path;
}

void DecoderPlugInHost::alert(const char* title, const char* message) const {
    AlertRequest request;
    request.messageText = localizedString(QString::fromLatin1(title));
    request.informativeText = localizedString(QString::fromLatin1(message));
    request.buttons = {localizedString(QStringLiteral("Close"))};
    Dialogs::shared().runAlert(request);
}

// The first call may load the plug-in; a failure is logged but shows no alert.
bool DecoderPlugInHost::streams() {
    const PlugIn& ardelio = plugIn(QString::fromLatin1(kTtaPlugIn));
    return ardelio.state == PlugIn::State::Usable && ardelio.entry.version >= 2;
}

// The path is returned even when nothing was decoded, so a caller cannot take it as a sign of
// success.
std::string DecoderPlugInHost::decodedFileFor(const std::string& songPath) {
    LaunchPlugIn(QString::fromLatin1(kTtaPlugIn), songPath);
    return temporaryFile();
}

std::unique_ptr<PcmStream> DecoderPlugInHost::streamFor(const std::string& songPath) {
    if (!streams())
        return nullptr;
    const int fd = open(existingPathForm(songPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        qCWarning(decoderLog, "cannot read %s", songPath.c_str());
        return nullptr;
    }
    std::string why;
    // streams() has already loaded the plug-in, so this is only a map lookup.
    const PlugIn& ardelio = plugIn(QString::fromLatin1(kTtaPlugIn));
    auto stream = PlugInStream::open(ardelio.entry.stream, fd, "tta", &why);
    // Closing before the result is tested releases fd on success and failure alike.
    close(fd); // the stream keeps its own descriptor
    if (!stream)
        qCWarning(decoderLog, "%s cannot be decoded: %s", songPath.c_str(), why.c_str());
    return stream;
}

void DecoderPlugInHost::LaunchPlugIn(const QString& name, const std::string& songPath) {
    // Comes before the plug-in is looked up, so that the early returns below also leave no earlier
    // song behind.
    emptyTemporaryFile(temporaryFile());
    const PlugIn& plugIn = this->plugIn(name);
    if (plugIn.state == PlugIn::State::NotFound) {
        alert("Can't launch decompressor", "Decompressor not fount");
        return;
    }
    const DecoderEntryPoints& entry = plugIn.entry;
    // create is called only for a usable plug-in, as an unloadable one may have null entry points.
    // A null decoder from either cause leads to the same alert.
    quavera_decoder* decoder = plugIn.state == PlugIn::State::Usable ? entry.create() : nullptr;
    if (!decoder) {
        alert("Cannot load decompressor", "An unexpected error occured.");
        return;
    }
    // A song that cannot be read is not handed over as a null stream.
    if (FILE* stream = std::fopen(existingPathForm(songPath).c_str(), "r")) {
        // A failed decode shows no alert and keeps the part already written.
        if (entry.decode(decoder, stream) != 0)
            qCWarning(decoderLog, "%s was not decoded whole; what was decoded plays",
                      songPath.c_str());
        std::fclose(stream);
    } else {
        qCWarning(decoderLog, "cannot read %s", songPath.c_str());
    }
    // Reached with or without a readable song, so a decoder that was created is destroyed on both
    // paths, after its stream is closed.
    entry.destroy(decoder);
}

} // namespace quavera
