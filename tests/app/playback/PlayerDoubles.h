#pragma once
// Plain stand-ins for the player's controls and movie layer: they record what
// the player did and let a test set what the movie reports.

#include "app/playback/MovieLayer.h"
#include "app/playback/PlayerControls.h"
#include "app/playback/SongDecoder.h"
#include "app/playback/SongFileCheck.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quavera::test {

struct RecordedButton : ButtonControl {
    std::string image, alternate;
    bool enabled = false;
    void setImage(std::string_view name) override { image = name; }
    void setAlternateImage(std::string_view name) override { alternate = name; }
    void setEnabled(bool on) override { enabled = on; }
};

struct RecordedToggle : ToggleControl {
    bool on = false;
    void setOn(bool shown) override { on = shown; }
};

struct RecordedView : ViewControl {
    bool hidden = false;
    void setHidden(bool h) override { hidden = h; }
};

struct RecordedText : TextControl {
    bool hidden = true;
    std::string text;
    void setHidden(bool h) override { hidden = h; }
    void setStringValue(const std::string& t) override { text = t; }
};

struct RecordedSlider : SliderControl {
    bool hidden = true;
    double maximum = 0;
    double value = 0; // a slider may rest between whole numbers
    void setHidden(bool h) override { hidden = h; }
    void setMaxValue(double m) override { maximum = m; }
    void setIntValue(int v) override { value = v; }
    int intValue() const override { return int(value); }
    float floatValue() const override { return float(value); }
};

struct RecordedMenuItem : MenuItemControl {
    std::string title;
    void setAttributedTitle(const std::string& t) override { title = t; }
};

struct RecordedTable : TableControl {
    int rows = 0; // kept equal to the shown list by the test
    std::vector<int> selection;
    int clicked = -1;
    int reloads = 0;
    int scrolledTo = -2;
    int clickedRow() const override { return clicked; }
    int numberOfSelectedRows() const override { return int(selection.size()); }
    int selectedRow() const override { return selection.empty() ? -1 : selection.back(); }
    void selectRow(int row, bool extend) override {
        if (row < 0 || row >= rows)
            return;
        if (!extend)
            selection.clear();
        selection.push_back(row);
    }
    void reloadData() override { ++reloads; }
    void scrollRowToVisible(int row) override { scrolledTo = row; }
};

struct RecordedNotice : PlaybackNoticeControl {
    std::string song; // the song named, or "" for the whole list
    std::optional<Unplayable> why;
    void songCannotPlay(const std::string& name, Unplayable reason) override {
        song = name;
        why = reason;
    }
    void listCannotPlay(Unplayable reason) override {
        song.clear();
        why = reason;
    }
    void songPlays() override {
        song.clear();
        why.reset();
    }
};

struct RecordedOutlets {
    RecordedToggle bShuffle, bRepeat;
    RecordedButton playButton, playButtonM;
    RecordedView screenLogo;
    RecordedMenuItem currentSongMI;
    RecordedText songText, songTextM, songTime;
    RecordedTable mainList;
    RecordedSlider slider, sliderM, volumeControll, volumeControllM;
    RecordedNotice notice;

    PlayerOutlets outlets{&bShuffle,        &bRepeat,       &playButton, &playButtonM,
                          &screenLogo,      &currentSongMI, &songText,   &songTextM,
                          &mainList,        &slider,        &sliderM,    &volumeControll,
                          &volumeControllM, &songTime,      &notice};
};

// A movie whose clock and end the test sets.
struct TestMovie : PlayerMovie {
    std::string path;
    int32_t now = 0;
    int32_t length = 0;
    int32_t scale = 0;
    bool done = false;
    bool running = false;
    float volume = -1;
    std::vector<int32_t> seeks;
    int tasks = 0;
    std::map<std::string, std::string> userData;
    std::map<std::string, std::string> tags;
    float gain = 1.0f;
    std::unique_ptr<PlayerMovie> nextOne; // what the player prepared to follow
    bool handed = false;                  // set by the test: the next one plays now
    double nextFade = 0.0;                // the crossfade asked for into nextOne

    void start() override { running = true; }
    void stop() override { running = false; }
    void setVolume(float v) override { volume = v; }
    bool isDone() const override { return done; }
    int32_t time() const override { return now; }
    int32_t duration() const override { return length; }
    int32_t timeScale() const override { return scale; }
    void setTime(int32_t t) override {
        now = t;
        seeks.push_back(t);
    }
    void task() override { ++tasks; }
    int userDataText(std::string_view type, std::string& text) const override {
        const auto found = userData.find(std::string(type));
        if (found == userData.end())
            return -128; // userDataItemNotFound
        text = found->second;
        return 0;
    }
    std::string tag(const std::string& key) const override {
        const auto found = tags.find(key);
        return found == tags.end() ? std::string() : found->second;
    }
    void setGain(float factor) override { gain = factor; }
    bool setNextMovie(std::unique_ptr<PlayerMovie> next, double fadeSeconds) override {
        if (handed)
            return false;
        nextOne = std::move(next);
        nextFade = fadeSeconds;
        return true;
    }
    std::unique_ptr<PlayerMovie> takeNextMovie() override { return std::move(nextOne); }
    void setNextGain(float factor) override {
        if (nextOne)
            nextOne->setGain(factor);
    }
    bool handedOver() const override { return handed; }
};

// Opens every path as a ten-second movie at 44.1 kHz, except those listed as
// unopenable; remembers what was opened.
struct TestMovieOpener : MovieOpener {
    std::set<std::string> unopenable;
    std::set<std::string> openedOnlyAlone;  // never while another movie plays
    std::map<std::string, int32_t> lengths; // by path, in seconds
    std::map<std::string, std::map<std::string, std::string>> tags; // by path
    std::vector<std::string> opened;

    std::unique_ptr<PlayerMovie> open(const std::string& path) override {
        opened.push_back(path);
        if (unopenable.count(path))
            return nullptr;
        auto movie = std::make_unique<TestMovie>();
        movie->path = path;
        movie->scale = 44100;
        const auto length = lengths.find(path);
        movie->length = (length == lengths.end() ? 10 : length->second) * movie->scale;
        if (const auto tagged = tags.find(path); tagged != tags.end())
            movie->tags = tagged->second;
        return movie;
    }
    bool opensAlongside(const std::string& path) override {
        return openedOnlyAlone.count(path) == 0;
    }
    int copyRecentSamples(float*, int, int* sampleRate) const override {
        *sampleRate = 44100;
        return 0;
    }
};

// Files are there unless listed missing. A search waits, as the worker's would, until the test
// answers it.
struct TestFileCheck : SongFileCheck {
    std::set<std::string> missing;
    int looks = 0;                     // files looked at on the interface thread
    std::vector<std::string> searched; // the files of the search waiting for an answer
    std::function<void(int)> pending;

    bool isMissing(const std::string& path) override {
        ++looks;
        return missing.count(path) > 0;
    }
    void findFirstPresent(std::vector<std::string> paths, std::function<void(int)> found) override {
        searched = std::move(paths);
        pending = std::move(found);
    }
    void cancel() override {
        searched.clear();
        pending = nullptr;
    }
    bool searching() const { return bool(pending); }
    void answer() {
        int first = -1;
        for (size_t i = 0; i < searched.size() && first < 0; ++i)
            first = missing.count(searched[i]) ? -1 : int(i);
        auto found = std::move(pending);
        cancel();
        found(first);
    }
};

// Names one file for every song it is asked to decode, and remembers the songs.
struct RecordedDecoder : SongDecoder {
    std::string file = "/private/qvttf.wav";
    std::vector<std::string> decoded;
    std::string decodedFileFor(const std::string& songPath) override {
        decoded.push_back(songPath);
        return file;
    }
};

} // namespace quavera::test
