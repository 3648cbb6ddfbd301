#pragma once
// The player's controls over the windows' widgets. Each adapter reads its
// outlet at every use, so a control the windows replace (the toolbar's Play
// item) is still the one reached.

#include "app/playback/PlayerControls.h"
#include "app/ui/MySlider.h"
#include "app/ui/Outlets.h"

#include <QLabel>
#include <QPointer>

class QAbstractButton;
class QAction;
class QToolButton;

namespace quavera {

class ActionButton final : public ButtonControl {
public:
    explicit ActionButton(QAction* const& action) : action_(action) {}
    void setImage(std::string_view imageName) override;
    void setAlternateImage(std::string_view imageName) override;
    void setEnabled(bool enabled) override;

private:
    QAction* const& action_;
};

// Shows its alternate image while held down.
class ToolButton final : public ButtonControl {
public:
    explicit ToolButton(QToolButton* const& button) : button_(button) {}
    void setImage(std::string_view imageName) override;
    void setAlternateImage(std::string_view imageName) override;
    void setEnabled(bool enabled) override;

private:
    QToolButton* const& button_;
    QPointer<QToolButton> watched_;
};

class CheckButton final : public ToggleControl {
public:
    explicit CheckButton(QPushButton* const& button) : button_(button) {}
    void setOn(bool on) override;

private:
    QPushButton* const& button_;
};

class WidgetView final : public ViewControl {
public:
    explicit WidgetView(QWidget* const& widget) : widget_(widget) {}
    void setHidden(bool hidden) override;

private:
    QWidget* const& widget_;
};

// QLabel and MyTextField.
template <class Label> class LabelText final : public TextControl {
public:
    explicit LabelText(Label* const& label) : label_(label) {}
    void setHidden(bool hidden) override { label_->setHidden(hidden); }
    void setStringValue(const std::string& text) override {
        label_->setText(QString::fromStdString(text));
    }

private:
    Label* const& label_;
};

class SliderView final : public SliderControl {
public:
    explicit SliderView(MySlider* const& slider) : slider_(slider) {}
    void setHidden(bool hidden) override;
    void setMaxValue(double maximum) override;
    void setIntValue(int value) override;
    int intValue() const override;
    float floatValue() const override;

private:
    MySlider* const& slider_;
};

class MenuItem final : public MenuItemControl {
public:
    explicit MenuItem(QAction* const& item) : item_(item) {}
    void setAttributedTitle(const std::string& title) override;

private:
    QAction* const& item_;
};

class SongTable final : public TableControl {
public:
    explicit SongTable(MyTableView* const& table) : table_(table) {}
    int clickedRow() const override;
    int numberOfSelectedRows() const override;
    int selectedRow() const override;
    void selectRow(int row, bool byExtendingSelection) override;
    void reloadData() override;
    void scrollRowToVisible(int row) override;

private:
    MyTableView* const& table_;
};

// The notice bar above the song table, for what the player could not play; a missing song's
// notice offers Find Missing Songs.
class PlaybackNotice final : public PlaybackNoticeControl {
public:
    PlaybackNotice(NoticeBar* const& bar, QAction* const& findMissingSongs)
        : bar_(bar), findMissingSongs_(findMissingSongs) {}
    void songCannotPlay(const std::string& name, Unplayable why) override;
    void listCannotPlay(Unplayable why) override;
    void songPlays() override;

private:
    void show(const QString& text, Unplayable why);

    NoticeBar* const& bar_;
    QAction* const& findMissingSongs_;
    QString shown_; // what this showed last; another notice may have replaced it since
};

// Every adapter the player needs, over one set of outlets.
struct PlayerOutletsQt {
    explicit PlayerOutletsQt(Outlets& o);

    CheckButton bShuffle, bRepeat;
    ActionButton playButton;
    ToolButton playButtonM;
    WidgetView screenLogo;
    MenuItem currentSongMI;
    LabelText<QLabel> songText, songTextM;
    SongTable mainList;
    SliderView slider, sliderM, volumeControll, volumeControllM;
    LabelText<MyTextField> songTime;
    PlaybackNotice notice;

    PlayerOutlets outlets;
};

} // namespace quavera
