/*
 * Carries the player's calls on its controls over to Qt widgets and actions, and words the notices
 * for songs that cannot be played. Most methods forward one call to whatever the outlet points to
 * at that moment, converting strings on the way. The image buttons also record image names as
 * properties, from which a ToolButton picks its icon when pressed and released. PlayerOutletsQt
 * builds the adapters over one Outlets, which must outlive them.
 */
#include "app/controller/PlayerOutletsQt.h"

#include "app/ui/MyTableView.h"
#include "app/ui/MyTextField.h"
#include "app/ui/NoticeBar.h"
#include "platform/widgets/ImageLookup.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>
#include <limits>

namespace quavera {

namespace {

// The image's name rides along on the control, so whoever copies the control
// (and the tests) can tell which image it shows.
constexpr const char* kImageName = "quaveraImage";
constexpr const char* kAlternateImageName = "quaveraAlternateImage";

// A string_view need not end in a null character, so its length is passed along.
QString nameOf(std::string_view imageName) {
    return QString::fromUtf8(imageName.data(), qsizetype(imageName.size()));
}

} // namespace

void ActionButton::setImage(std::string_view imageName) {
    action_->setProperty(kImageName, nameOf(imageName));
    action_->setIcon(iconNamed(nameOf(imageName)));
}

// Only the name is recorded; the action's icon stays as it is.
void ActionButton::setAlternateImage(std::string_view imageName) {
    action_->setProperty(kAlternateImageName, nameOf(imageName));
}

void ActionButton::setEnabled(bool enabled) {
    action_->setEnabled(enabled);
}

// Changes the icon at once, even while the button is held down. The release handler reads the name
// stored here, so it brings back the newest image, not the one shown at the press.
void ToolButton::setImage(std::string_view imageName) {
    button_->setProperty(kImageName, nameOf(imageName));
    button_->setIcon(iconNamed(nameOf(imageName)));
}

void ToolButton::setAlternateImage(std::string_view imageName) {
    // A copy of the pointer, so the handlers below stay with this button even when the outlet
    // later points to another.
    QToolButton* button = button_;
    button->setProperty(kAlternateImageName, nameOf(imageName));
    // Each button is connected once; later calls only change the stored name, which the handlers
    // read afresh each time. watched_ is a QPointer and turns null when its button is destroyed,
    // so a new button is connected even if it lands at the same address.
    if (watched_ == button)
        return;
    watched_ = button;
    // The button is also the context object, so the connection ends with it and the captured
    // pointer is not used after that.
    QObject::connect(button, &QToolButton::pressed, button, [button] {
        const QString alternate = button->property(kAlternateImageName).toString();
        // Without an alternate image the icon simply stays during the press.
        if (!alternate.isEmpty())
            button->setIcon(iconNamed(alternate));
    });
    QObject::connect(button, &QToolButton::released, button, [button] {
        button->setIcon(iconNamed(button->property(kImageName).toString()));
    });
}

void ToolButton::setEnabled(bool enabled) {
    button_->setEnabled(enabled);
}

void CheckButton::setOn(bool on) {
    button_->setChecked(on);
}

void WidgetView::setHidden(bool hidden) {
    widget_->setHidden(hidden);
}

void SliderView::setHidden(bool hidden) {
    slider_->setHidden(hidden);
}

// Limits the value to 0 and the largest int and drops the fraction: 245.8 becomes 245 and -3
// becomes 0. The limits are tested before the conversion, because a double outside the range of
// int has no defined result.
void SliderView::setMaxValue(double maximum) {
    const double top = std::numeric_limits<int>::max();
    slider_->setMaxValue(maximum >= top ? int(top) : maximum <= 0 ? 0 : int(maximum));
}

void SliderView::setIntValue(int value) {
    slider_->setIntValue(value);
}

int SliderView::intValue() const {
    return slider_->intValue();
}

float SliderView::floatValue() const {
    return float(slider_->doubleValue());
}

void MenuItem::setAttributedTitle(const std::string& title) {
    item_->setText(QString::fromStdString(title));
}

int SongTable::clickedRow() const {
    return table_->clickedRow();
}

int SongTable::numberOfSelectedRows() const {
    return table_->numberOfSelectedRows();
}

int SongTable::selectedRow() const {
    return table_->selectedRow();
}

void SongTable::selectRow(int row, bool byExtendingSelection) {
    table_->selectRow(row, byExtendingSelection);
}

void SongTable::reloadData() {
    table_->reloadData();
}

void SongTable::scrollRowToVisible(int row) {
    table_->scrollRowToVisible(row);
}

void PlaybackNotice::songCannotPlay(const std::string& name, Unplayable why) {
    const QString song = QString::fromStdString(name);
    show(why == Unplayable::FileMissing
             ? QCoreApplication::translate("PlaybackNotice",
                                           "“%1” can't be played: its file is missing.")
                   .arg(song)
             : QCoreApplication::translate("PlaybackNotice",
                                           "“%1” can't be played: its file can't be read.")
                   .arg(song),
         why);
}

void PlaybackNotice::listCannotPlay(Unplayable why) {
    show(why == Unplayable::FileMissing
             ? QCoreApplication::translate(
                   "PlaybackNotice", "No song of this list can be played: their files are missing.")
             : QCoreApplication::translate(
                   "PlaybackNotice",
                   "No song of this list can be played: their files can't be read."),
         why);
}

void PlaybackNotice::show(const QString& text, Unplayable why) {
    shown_ = text;
    // Only a missing file gets the Find Missing Songs button; searching would not help with a file
    // that is there but cannot be read.
    if (why != Unplayable::FileMissing) {
        bar_->showNotice(text);
        return;
    }
    // The callback captures the action itself and not this, so it does not depend on the
    // PlaybackNotice; the action must still exist when the button is used.
    QAction* find = findMissingSongs_;
    bar_->showNotice(text, QCoreApplication::translate("PlaybackNotice", "Find Missing Songs…"),
                     [find] { find->trigger(); });
}

void PlaybackNotice::songPlays() {
    // The text is compared so that a notice put up by someone else since then stays. shown_ is
    // cleared either way, so the next song that plays has nothing to dismiss.
    if (!shown_.isEmpty() && bar_->isShowingNotice() && bar_->text() == shown_)
        bar_->dismiss();
    shown_.clear();
}

// outlets is declared last, so the adapters exist before it takes their addresses. It goes by
// position: swapping &slider and &sliderM would still compile and cross the two. As it points into
// this object, a copy would still point to the adapters of the first one.
PlayerOutletsQt::PlayerOutletsQt(Outlets& o)
    : bShuffle(o.bShuffle), bRepeat(o.bRepeat), playButton(o.playButton),
      playButtonM(o.playButtonM), screenLogo(o.screenLogo), currentSongMI(o.currentSongMI),
      songText(o.songText), songTextM(o.songTextM), mainList(o.mainList), slider(o.slider),
      sliderM(o.sliderM), volumeControll(o.volumeControll), volumeControllM(o.volumeControllM),
      songTime(o.songTime), notice(o.noticeBar, o.menu.findMissingSongs),
      outlets{&bShuffle,      &bRepeat,        &playButton,      &playButtonM, &screenLogo,
              &currentSongMI, &songText,       &songTextM,       &mainList,    &slider,
              &sliderM,       &volumeControll, &volumeControllM, &songTime,    &notice} {}

} // namespace quavera
