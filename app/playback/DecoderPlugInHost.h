#pragma once

#include "app/playback/SongDecoder.h"
#include "platform/core/AppBundle.h"

#include <QString>
#include <map>
#include <memory>
#include <string>

namespace quavera {

// Runs a decoder plug-in (Ardelio for TTA) on a song: finds its bundle in the
// Decoders folder beside the application, loads it at the first song and checks
// its ABI version, and keeps it (or why it could not be used) from then on.
// A plug-in of version 2 decodes the song on demand through a stream; one of
// version 1 decodes it whole into the private temporary WAV file that is then
// opened in its place.
class DecoderPlugInHost : public SongDecoder {
public:
    static constexpr const char* kFolderVariable = "QUAVERA_DECODERS_DIR";
    // The plug-in that decodes TTA songs.
    static constexpr const char* kTtaPlugIn = "Ardelio";

    explicit DecoderPlugInHost(AppBundle bundle) : bundle_(std::move(bundle)) {}

    // The application bundle's folder + "/Decoders" + "/" + name + ".bundle";
    // $QUAVERA_DECODERS_DIR stands for that Decoders folder when set.
    QString plugInPath(const QString& name) const;

    // Decodes the file at songPath with the plug-in `name`. Returns once the
    // plug-in has finished, or after the alert saying why it could not run.
    // Whatever happens, the temporary file no longer holds an earlier song.
    void LaunchPlugIn(const QString& name, const std::string& songPath);

    // Decodes the song whole with Ardelio and returns the temporary file.
    std::string decodedFileFor(const std::string& songPath) override;
    // The song decoded on demand by Ardelio; nullptr when Ardelio cannot stream it.
    std::unique_ptr<PcmStream> streamFor(const std::string& songPath) override;
    bool streams() override;

    // The file plug-ins decode into; empty when no private place can be had.
    static std::string temporaryFile();

private:
    struct PlugIn;
    const PlugIn& plugIn(const QString& name);
    void alert(const char* title, const char* message) const;

    AppBundle bundle_;
    std::map<QString, std::shared_ptr<const PlugIn>> plugIns_; // by name, once loaded
};

} // namespace quavera
