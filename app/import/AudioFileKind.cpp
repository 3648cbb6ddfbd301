#include "app/import/AudioFileKind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace quavera::importer {

namespace {

constexpr std::array<std::pair<std::string_view, AudioFileKind>, 13> kExtensions = {{
    {"mp3", AudioFileKind::Mpeg},
    {"m4a", AudioFileKind::Mp4},
    {"m4b", AudioFileKind::Mp4},
    {"mp4", AudioFileKind::Mp4},
    {"flac", AudioFileKind::Flac},
    {"ogg", AudioFileKind::OggVorbis},
    {"oga", AudioFileKind::OggVorbis},
    {"opus", AudioFileKind::Opus},
    {"wav", AudioFileKind::Wav},
    {"aif", AudioFileKind::Aiff},
    {"aiff", AudioFileKind::Aiff},
    {"aifc", AudioFileKind::Aiff},
    {"tta", AudioFileKind::Tta},
}};

} // namespace

std::vector<std::string_view> soundFileExtensions() {
    std::vector<std::string_view> names;
    for (const auto& [name, kind] : kExtensions)
        names.push_back(name);
    return names;
}

std::optional<AudioFileKind> audioFileKindForPath(std::string_view path) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [name, kind] : kExtensions) {
        if (name == extension)
            return kind;
    }
    return std::nullopt;
}

} // namespace quavera::importer
