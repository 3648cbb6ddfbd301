// quavera-library: the library Quavera shows for an iTunes library file, as JSON.
//   dump [FILE]             songs and playlists; without FILE, this user's library (the one the
//                           preferences name, or Quavera's own) as the application shows it
//   show FILE ROW           the song list shown for source row ROW
//   search FILE TEXT        the songs a search for TEXT shows
//   sort FILE KEY asc|desc  the library sorted by KEY, as the song table sorts
//   add PATH...             adds the files and folders given to this user's library
//   export FILE OUT.xml     the library as an iTunes library property list
//   smart FILE [--at TIME]  every smart playlist with the songs its rules select at TIME
//                           (ISO 8601, local time unless it names a zone; default now)
// The library shown is the file with this user's stored changes for it (the store under
// $XDG_DATA_HOME/quavera); the option --file-only shows the file alone. The option
// --music-folder DIR maps the library's own music folder to DIR, as the application does with
// the preference "Music folder on this computer".
// A file that gives the empty library prints the empty lists (exit 0); a usage error, a source
// row the library does not have among them, exits 2.

#include "app/cli/AddCommand.h"
#include "app/cli/JsonOutput.h"
#include "app/cli/UserLibrary.h"
#include "app/library/Library.h"
#include "app/library/LibraryExport.h"
#include "app/store/OwnLibrary.h"
#include "app/store/StorePath.h"
#include "app/store/StoredLibrary.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

int usage() {
    std::fputs("usage: quavera-library dump [--music-folder DIR] [FILE]\n"
               "       quavera-library show [--music-folder DIR] FILE ROW\n"
               "       quavera-library search [--music-folder DIR] FILE TEXT\n"
               "       quavera-library sort [--music-folder DIR] FILE KEY asc|desc\n"
               "       quavera-library add PATH...\n"
               "       quavera-library export [--music-folder DIR] FILE OUT.xml\n"
               "       quavera-library smart [--music-folder DIR] FILE [--at TIME]\n"
               "  --file-only: the file alone, without this user's stored changes\n",
               stderr);
    return 2;
}

const char* statusText(quavera::LoadStatus status) {
    switch (status) {
    case quavera::LoadStatus::Loaded:
        return nullptr;
    case quavera::LoadStatus::Unreadable:
        return "cannot read the file";
    case quavera::LoadStatus::Malformed:
        return "not a well-formed property list";
    case quavera::LoadStatus::NotADictionary:
        return "the property list's root is not a dictionary";
    }
    return nullptr;
}

void print(const std::string& json) {
    std::fwrite(json.data(), 1, json.size(), stdout);
}

// Takes "--music-folder DIR" out of the arguments, wherever it stands; once at most.
bool takeMusicFolderOption(int& argc, char** argv, std::string_view& musicFolder) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--music-folder") {
            continue;
        }
        if (i + 1 >= argc || *argv[i + 1] == '\0' || !musicFolder.empty()) {
            return false;
        }
        musicFolder = argv[i + 1];
        std::copy(argv + i + 2, argv + argc + 1, argv + i);
        argc -= 2;
        --i;
    }
    return true;
}

// Takes every flag out of the arguments, wherever it stands; true when there was one.
bool takeFlag(int& argc, char** argv, std::string_view flag) {
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == flag) {
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            --i;
            found = true;
        }
    }
    return found;
}

// The user's store, when there is one; a tool that only reads never makes one.
std::unique_ptr<quavera::store::LibraryStore> openExistingStore() {
    const std::string path = quavera::store::defaultStorePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return nullptr;
    }
    quavera::store::OpenOutcome outcome = quavera::store::LibraryStore::open(path);
    if (!outcome.message.empty()) {
        std::fprintf(stderr, "quavera-library: %s\n", outcome.message.c_str());
    }
    return std::move(outcome.store);
}

// Takes "--at TIME" out of the arguments; false when TIME is no ISO 8601 moment.
bool takeMomentOption(int& argc, char** argv, std::int64_t& moment) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--at") {
            continue;
        }
        const auto at = i + 1 < argc
                            ? QDateTime::fromString(QString::fromUtf8(argv[i + 1]), Qt::ISODate)
                            : QDateTime();
        if (!at.isValid()) {
            return false;
        }
        moment = at.toSecsSinceEpoch();
        std::copy(argv + i + 2, argv + argc + 1, argv + i);
        argc -= 2;
        --i;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string_view(argv[1]) == "add") {
        return quavera::cli::addCommand(argc - 2, argv + 2);
    }
    std::string_view musicFolder;
    const bool fileOnly = takeFlag(argc, argv, "--file-only");
    std::int64_t moment = QDateTime::currentSecsSinceEpoch();
    if (!takeMusicFolderOption(argc, argv, musicFolder) || !takeMomentOption(argc, argv, moment)) {
        return usage();
    }
    // dump without FILE: the library the preferences name, with their music folder.
    const bool preferred = argc == 2 && std::string_view(argv[1]) == "dump";
    const quavera::cli::PreferredLibrary userLibrary =
        preferred ? quavera::cli::preferredLibrary() : quavera::cli::PreferredLibrary{};
    if (preferred && musicFolder.empty()) {
        musicFolder = userLibrary.musicFolder;
    }
    if (argc < 3 && !preferred) {
        return usage();
    }
    const std::string_view command = argv[1];
    const int expectedArgs = command == "dump" || command == "smart" ? 3
                             : command == "sort"                     ? 5
                                                                     : 4;
    if ((command != "dump" && command != "show" && command != "search" && command != "sort" &&
         command != "export" && command != "smart") ||
        (argc != expectedArgs && !preferred)) {
        return usage();
    }
    int row = 0;
    if (command == "show") {
        const std::string_view text = argv[3];
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            return usage();
        }
    }
    bool ascending = true;
    if (command == "sort") {
        const std::string_view direction = argv[4];
        if (direction != "asc" && direction != "desc") {
            return usage();
        }
        ascending = direction == "asc";
    }

    quavera::Library library;
    library.setMusicFolder(musicFolder);
    const auto store = fileOnly ? nullptr : openExistingStore();
    const std::string file = preferred ? userLibrary.path : quavera::expandTilde(argv[2]);
    // Read as the application reads it; only the application moves Quavera's own library.
    quavera::store::ShownLibrary shown =
        preferred ? quavera::store::readShownLibrary(file, store.get(), false)
                  : quavera::store::readLibraryWithChanges(file, store.get());
    const auto libraryPersistentID = shown.content.libraryPersistentID;
    // With no file where the preferences point, the library is Quavera's own: nothing to tell.
    const bool ownLibrary = preferred && shown.libraryKey == quavera::store::ownLibraryKey;
    if (const char* problem = statusText(library.loadLibraryContent(std::move(shown.content)));
        problem && !ownLibrary) {
        // The empty library is the loader's documented outcome; say why on the side.
        std::fprintf(stderr, "quavera-library: %s: %s; the library is empty\n", file.c_str(),
                     problem);
    }
    if (command == "export") {
        const std::string error = quavera::exportLibrary(
            {library.fullArray(), library.playLists(), libraryPersistentID}, argv[3]);
        if (!error.empty()) {
            std::fprintf(stderr, "quavera-library: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "smart") {
        print(quavera::cli::smartJson(library.fullArray(), library.playLists(), moment));
    } else if (command == "dump") {
        print(quavera::cli::libraryJson(library.fullArray(), library.playLists()));
    } else if (command == "show") {
        if (row < 0 || static_cast<std::size_t>(row) >= library.playLists().size()) {
            std::fprintf(stderr, "quavera-library: no source row %d\n", row);
            return 2;
        }
        library.showList(row);
        print(quavera::cli::songsJson(library.records()));
    } else if (command == "search") {
        library.search(argv[3]);
        print(quavera::cli::songsJson(library.records()));
    } else {
        library.sortWithDescriptor({argv[3], ascending});
        library.search("");
        print(quavera::cli::songsJson(library.records()));
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
