// Writes the seed corpus of the smart blob fuzz target into a folder: the "Smart Info" and
// "Smart Criteria" blobs of every real smart playlist the tests hold.
#include "quavera/plist/Parse.h"

#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    std::ifstream in(QUAVERA_SMART_DATA "/library_onlysmartplaylists.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto root = quavera::plist::parse(text.str());
    const auto* dict = root ? root->get<quavera::plist::Dict>() : nullptr;
    const auto* playlists = dict ? quavera::plist::find(*dict, "Playlists") : nullptr;
    if (!playlists || !playlists->get<quavera::plist::Array>()) {
        return 1;
    }
    int n = 0;
    for (const auto& value : *playlists->get<quavera::plist::Array>()) {
        const auto* list = value.get<quavera::plist::Dict>();
        for (const char* key : {"Smart Info", "Smart Criteria"}) {
            const auto* blob = list ? quavera::plist::find(*list, key) : nullptr;
            if (const auto* data = blob ? blob->get<quavera::plist::Data>() : nullptr) {
                std::ofstream(std::string(argv[1]) + "/blob-" + std::to_string(n++),
                              std::ios::binary)
                    .write(reinterpret_cast<const char*>(data->bytes.data()),
                           static_cast<std::streamsize>(data->bytes.size()));
            }
        }
    }
    return 0;
}
