#pragma once

#include "app/playback/SongDecoder.h"
#include "platform/core/AppBundle.h"

#include <QString>
#include <string>

namespace quavera {

// Runs a decoder plug-in (Ardelio for TTA) on a song: finds its bundle in the
// Decoders folder beside the application, loads it and checks its ABI version.
// A plug-in of version 2 decodes the song on demand through a stream; one of
// version 1 decodes it whole into the private temporary WAV file that the
// player then opens.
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
    void LaunchPlugIn(const QString& name, const std::string& songPath) const;

    // The song itself when Ardelio streams; else decodes it with Ardelio and returns the
    // temporary file.
    std::string decodedFileFor(const std::string& songPath) override;
    // The song decoded on demand by Ardelio; nullptr when Ardelio cannot stream it.
    std::unique_ptr<PcmStream> streamFor(const std::string& songPath) override;
    bool streams() override;

    // The file plug-ins decode into; empty when no private place can be had.
    static std::string temporaryFile();

private:
    void alert(const char* title, const char* message) const;

    AppBundle bundle_;
};

} // namespace quavera
