#pragma once
// python3-mutagen as an independent reader: for every file of a folder whose title it reads,
// the tag reader must read the same title, artist and album.
#include "app/import/TagReader.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace quavera::test {

// Compares every file mutagen read; returns how many that was.
inline int expectTagsAsMutagenReadsThem(const std::filesystem::path& folder) {
    TemporaryFolder out;
    const std::string listing = out / "mutagen.tsv";
    EXPECT_EQ(runTool({"/usr/bin/python3", QUAVERA_MUTAGEN_TITLES, folder.string()}, listing), 0);
    std::ifstream in(listing);
    std::string line;
    int compared = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string file, title, artist, album;
        std::getline(fields, file, '\t');
        std::getline(fields, title, '\t');
        std::getline(fields, artist, '\t');
        std::getline(fields, album, '\t');
        const importer::SongReading reading = importer::readSongDescription(folder / file);
        EXPECT_TRUE(reading.song) << file << ": " << reading.error;
        if (!reading.song)
            continue;
        EXPECT_EQ(reading.song->title, title) << file;
        EXPECT_EQ(reading.song->artist, artist) << file;
        EXPECT_EQ(reading.song->album, album) << file;
        ++compared;
    }
    return compared;
}

} // namespace quavera::test
