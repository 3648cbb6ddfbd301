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
    // The library's own playlist as iTunes writes it, after a hidden playlist and a folder that
    // holds a smart playlist.
    write("<plist><dict><key>Playlists</key><array><dict><key>Name</key><string>H</string>"
          "<key>Visible</key><false/><key>Playlist Items</key><array/></dict><dict><key>Name"
          "</key><string>F</string><key>Folder</key><true/><key>Playlist Persistent ID</key>"
          "<string>00000000000000F1</string></dict><dict><key>Name</key><string>S</string>"
          "<key>Parent Persistent ID</key><string>00000000000000F1</string><key>Smart Info"
          "</key><data>AQE=</data><key>Smart Criteria</key><data>U0xzdAAB</data></dict><dict>"
          "<key>Name</key><string>Library</string><key>Master</key><true/><key>Playlist "
          "Persistent ID</key><string>4C49425241525931</string><key>Visible</key><false/>"
          "<key>All Items</key><true/></dict></array></dict></plist>");
    return 0;
}
