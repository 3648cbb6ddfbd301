#pragma once
// The controls the player reads and updates, as small interfaces: the windows
// supply adapters over their widgets, the tests plain recorders.

#include <string>
#include <string_view>

namespace quavera {

// Play buttons: the toolbar's Play item and the mini player's button.
class ButtonControl {
public:
    virtual ~ButtonControl() = default;
    virtual void setImage(std::string_view imageName) = 0;
    // The image shown while the button is held down.
    virtual void setAlternateImage(std::string_view imageName) = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// Shuffle and repeat: they show the player's value; a click asks the player to change it.
class ToggleControl {
public:
    virtual ~ToggleControl() = default;
    virtual void setOn(bool on) = 0;
};

class ViewControl {
public:
    virtual ~ViewControl() = default;
    virtual void setHidden(bool hidden) = 0;
};

class TextControl : public ViewControl {
public:
    virtual void setStringValue(const std::string& text) = 0;
};

class SliderControl : public ViewControl {
public:
    virtual void setMaxValue(double maximum) = 0;
    virtual void setIntValue(int value) = 0;
    virtual int intValue() const = 0;
    virtual float floatValue() const = 0;
};

class MenuItemControl {
public:
    virtual ~MenuItemControl() = default;
    virtual void setAttributedTitle(const std::string& title) = 0;
};

// The song table, as the player asks and commands it.
class TableControl {
public:
    virtual ~TableControl() = default;
    // The row under the double click that sent the action, or -1.
    virtual int clickedRow() const = 0;
    virtual int numberOfSelectedRows() const = 0;
    // The selected row the table reports (the last one selected), or -1.
    virtual int selectedRow() const = 0;
    virtual void selectRow(int row, bool byExtendingSelection) = 0;
    virtual void reloadData() = 0;
    virtual void scrollRowToVisible(int row) = 0;
};

// Why a song the player was to start does not play.
enum class Unplayable { FileMissing, SoundUnreadable };

// Tells the user, beside the song table, what the player could not play.
class PlaybackNoticeControl {
public:
    virtual ~PlaybackNoticeControl() = default;
    virtual void songCannotPlay(const std::string& name, Unplayable why) = 0;
    // A whole pass over the playing list found no song that plays.
    virtual void listCannotPlay(Unplayable why) = 0;
    // A song plays: what was said of the player is taken back, nothing else.
    virtual void songPlays() = 0;
};

// Every control the player touches, named as the windows name them; the mini
// player's twins end in M.
struct PlayerOutlets {
    ToggleControl* bShuffle = nullptr;
    ToggleControl* bRepeat = nullptr;
    ButtonControl* playButton = nullptr;
    ButtonControl* playButtonM = nullptr;
    ViewControl* screenLogo = nullptr;
    MenuItemControl* currentSongMI = nullptr;
    TextControl* songText = nullptr;
    TextControl* songTextM = nullptr;
    TableControl* mainList = nullptr;
    SliderControl* slider = nullptr;
    SliderControl* sliderM = nullptr;
    SliderControl* volumeControll = nullptr;
    SliderControl* volumeControllM = nullptr;
    TextControl* songTime = nullptr;
    PlaybackNoticeControl* notice = nullptr;
};

} // namespace quavera
