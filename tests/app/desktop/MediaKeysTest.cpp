// The media keys while a window has the focus.
#include "app/desktop/MediaKeys.h"

#include "tests/app/desktop/FakeMediaPlayer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace quavera::test {

namespace {

using Calls = std::vector<std::string>;

class MediaKeysTest : public testing::Test {
protected:
    // The filter sits on the application object, so it sees a key press before the text field
    // does.
    void SetUp() override { qApp->installEventFilter(&keys); }
    void TearDown() override { qApp->removeEventFilter(&keys); }

    // Delivers a key press to a text field, as to the focused control of a window.
    void press(int key, bool autoRepeat = false) {
        // The event is delivered before sendEvent() returns, so a test can look at `calls`
        // straight away.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&field, &event);
    }

    FakeMediaPlayer player;
    // Built from `player`, so it has to be declared after it.
    MediaKeys keys{player};
    QLineEdit field;
};

} // namespace

// Play and the toggle key pass on play_pause in every state listed. The pause key does so only
// while playing: in the paused state the same operation would start the song again, so that row
// expects no call.
TEST_F(MediaKeysTest, EachKeyIsThePlayersOperation) {
    const struct {
        int key;
        PlaybackState state;
        Calls calls;
    } rows[] = {
        {Qt::Key_MediaPlay, PlaybackState::Stopped, {"play_pause"}},
        {Qt::Key_MediaPlay, PlaybackState::Playing, {"play_pause"}},
        {Qt::Key_MediaTogglePlayPause, PlaybackState::Paused, {"play_pause"}},
        {Qt::Key_MediaPause, PlaybackState::Playing, {"play_pause"}},
        {Qt::Key_MediaPause, PlaybackState::Paused, {}},
        {Qt::Key_MediaNext, PlaybackState::Playing, {"nextSong"}},
        {Qt::Key_MediaPrevious, PlaybackState::Paused, {"prevSong"}},
        {Qt::Key_MediaStop, PlaybackState::Playing, {"stop"}},
    };
    for (const auto& row : rows) {
        // The player is shared by all rows, so the record is emptied before each press.
        player.calls.clear();
        player.state = row.state;
        press(row.key);
        EXPECT_EQ(player.calls, row.calls) << "key " << std::hex << row.key;
    }
}

TEST_F(MediaKeysTest, AHeldKeyCountsOnce) {
    press(Qt::Key_MediaNext);
    // The true marks a repeat made by holding the key; only the first press moves to the next
    // song.
    press(Qt::Key_MediaNext, true);
    press(Qt::Key_MediaNext, true);
    EXPECT_EQ(player.calls, Calls{"nextSong"});
}

TEST_F(MediaKeysTest, OtherKeysReachTheFocusedControl) {
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&field, &typed);
    // The letter arriving in the field shows that the filter lets events through when they are not
    // media keys.
    EXPECT_EQ(field.text(), QStringLiteral("a"));
    EXPECT_TRUE(player.calls.empty());
}

} // namespace quavera::test
