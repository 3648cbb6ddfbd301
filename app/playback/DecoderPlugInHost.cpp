#include "app/playback/DecoderPlugInHost.h"

#include "abi/DecoderPluginAbi.h"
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
    quavera_decoder_create_fn create = nullptr;
    quavera_decoder_decode_fn decode = nullptr;
    quavera_decoder_destroy_fn destroy = nullptr;
};

bool findEntryPoints(void* code, DecoderEntryPoints* entry) {
    auto version = reinterpret_cast<quavera_decoder_abi_version_fn>(
        dlsym(code, QUAVERA_DECODER_ABI_VERSION_SYMBOL));
    if (!version) {
        qCWarning(decoderLog, "the decoder exports no ABI version");
        return false;
    }
    if (const int found = version(); found != QUAVERA_DECODER_ABI_VERSION) {
        qCWarning(decoderLog, "the decoder's ABI version is %d, the player's %d", found,
                  QUAVERA_DECODER_ABI_VERSION);
        return false;
    }
    entry->create =
        reinterpret_cast<quavera_decoder_create_fn>(dlsym(code, QUAVERA_DECODER_CREATE_SYMBOL));
    entry->decode =
        reinterpret_cast<quavera_decoder_decode_fn>(dlsym(code, QUAVERA_DECODER_DECODE_SYMBOL));
    entry->destroy =
        reinterpret_cast<quavera_decoder_destroy_fn>(dlsym(code, QUAVERA_DECODER_DESTROY_SYMBOL));
    return entry->create && entry->decode && entry->destroy;
}

// An earlier song left in the temporary file must never play in place of this
// one, whether or not the plug-in gets to decode: empty it first. Links are not
// followed; the folder is private to the user.
void emptyTemporaryFile(const std::string& path) {
    if (path.empty())
        return;
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
}

} // namespace

QString DecoderPlugInHost::plugInPath(const QString& name) const {
    const QString overridden = qEnvironmentVariable(kFolderVariable);
    const QString folder =
        overridden.isEmpty() ? bundle_.containerPath() + QStringLiteral("/Decoders") : overridden;
    return folder + QStringLiteral("/") + name + QStringLiteral(".bundle");
}

std::string DecoderPlugInHost::temporaryFile() {
    char path[PATH_MAX];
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

std::string DecoderPlugInHost::decodedFileFor(const std::string& songPath) {
    LaunchPlugIn(QString::fromLatin1(kTtaPlugIn), songPath);
    return temporaryFile();
}

void DecoderPlugInHost::LaunchPlugIn(const QString& name, const std::string& songPath) const {
    emptyTemporaryFile(temporaryFile());
    const QString path = plugInPath(name);
    if (!QFileInfo::exists(path)) {
        alert("Can't launch decompressor", "Decompressor not fount");
        return;
    }
    QString why;
    void* code = loadBundleCode(path, &why);
    DecoderEntryPoints entry;
    if (!code || !findEntryPoints(code, &entry)) {
        if (!why.isEmpty())
            qCWarning(decoderLog, "%s", qUtf8Printable(why));
        alert("Cannot load decompressor", "An unexpected error occured.");
        return;
    }
    quavera_decoder* decoder = entry.create();
    if (!decoder) {
        alert("Cannot load decompressor", "An unexpected error occured.");
        return;
    }
    // A song that cannot be read is not handed over as a null stream.
    if (FILE* stream = std::fopen(existingPathForm(songPath).c_str(), "r")) {
        if (entry.decode(decoder, stream) != 0)
            qCWarning(decoderLog, "%s was not decoded whole; what was decoded plays",
                      songPath.c_str());
        std::fclose(stream);
    } else {
        qCWarning(decoderLog, "cannot read %s", songPath.c_str());
    }
    entry.destroy(decoder);
}

} // namespace quavera
