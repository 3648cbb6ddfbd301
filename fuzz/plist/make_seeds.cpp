// Writes the seed corpus of the plist fuzz targets into a folder: a few small generated
// libraries and a handful of hand-made property lists with every element kind.
#include "app/library/TrackItems.h"
#include "library_generator.h"

#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const std::string dir = argv[1];
    int n = 0;
    auto write = [&](const std::string& bytes) {
        std::ofstream(dir + "/seed-" + std::to_string(n++), std::ios::binary) << bytes;
    };
    for (int tracks : {0, 1, 3, 8}) {
        write(quavera::librarygen::libraryText(
            {.tracks = tracks, .playlists = 2, .seed = 11u + static_cast<unsigned>(tracks)}));
    }
    write(quavera::trackItemsToPlist({{quavera::Number(1)}, {quavera::Number(2.5)}, {}}));
    write("\xEF\xBB\xBF<plist><dict><key>a&amp;</key><array><true/><false/><real>1e3</real>"
          "<date>2001-01-01T00:00:00Z</date><data>AAE=</data><integer>0x1f</integer>"
          "<string><![CDATA[x]]>&#x41;<!--c--></string><dict/><array/></array></dict></plist>");
    write("<plist><dict><key>Tracks</key><dict><key>1</key><dict><key>Location</key>"
          "<string>file://localhost/C:/a%20b.mp3</string><key>Track ID</key><integer>x</integer>"
          "</dict></dict><key>Playlists</key><array><dict><key>Master</key><false/><key>Name</key>"
          "<string>L</string><key>Playlist Items</key><array><dict/></array></dict></array>"
          "</dict></plist>");
    return 0;
}
