#pragma once

#include "app/playback/Player.h"
#include "tests/app/playback/PlayerDoubles.h"

#include <gtest/gtest.h>

namespace quavera::test {

// A player over plain controls, a test movie layer and a shown list of songs
// "Song 0" ... whose files are /music/song0.mp3 ...
class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override { showSongs(3); }

    static SongRef makeSong(int number, const std::string& extension = "mp3") {
        auto song = std::make_shared<SongObj>();
        song->properties().name = "Song " + std::to_string(number);
        song->properties().artist = "Artist " + std::to_string(number);
        song->properties().fpath = "/music/song" + std::to_string(number) + "." + extension;
        return song;
    }
    // Replaces the shown list (the same list object, as the library does).
    void showSongs(int count) {
        SongList songs;
        for (int i = 0; i < count; ++i)
            songs.push_back(makeSong(i));
        show(songs);
    }
    void show(const SongList& songs) {
        records.assign(songs.begin(), songs.end());
        c.mainList.rows = int(records.size());
        c.mainList.selection.clear();
    }

    // The loaded movie is the test's own, which the test drives.
    TestMovie* movie() const {
        return const_cast<TestMovie*>(static_cast<const TestMovie*>(player.movie()));
    }
    // The loaded movie reaches its end and the next tick notices.
    void endSong() {
        ASSERT_NE(movie(), nullptr);
        movie()->done = true;
        player.tick();
    }
    // Answers the file check's searches, as its worker would, until the player asks no more.
    void answerSearches() {
        while (files.searching())
            files.answer();
    }
    std::string iOf(const SongRef& song) const { return song->properties().i.name; }
    std::string playingName() const {
        return player.song() ? player.song()->properties().name : "";
    }

    RecordedOutlets c;
    SongList records;
    TestMovieOpener movies;
    TestFileCheck files;
    Player player{c.outlets, records, movies, files};
};

} // namespace quavera::test
