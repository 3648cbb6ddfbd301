#pragma once
// The Lyrics panel's side of the controller: the playing song's lyrics read off the interface
// thread while the panel is shown, the line being sung followed as the song plays, and a click
// on a line played from there.

#include "app/library/SongObj.h"
#include "app/lyrics/LyricsLoader.h"

#include <QObject>
#include <QTimer>
#include <string>

namespace quavera {

class LyricsPanel;
class Player;

class LyricsView : public QObject {
    Q_OBJECT
public:
    LyricsView(LyricsPanel& panel, Player& player, QObject* parent = nullptr);

    // View › Lyrics: the panel is shown or hidden; hidden, nothing is read or followed.
    void setShown(bool shown);
    void songStarted(const SongRef& song);

private:
    void request();
    void answer(const std::string& songPath, const lyrics::Lyrics& lyrics);
    void follow();
    void playFromLine(int row);
    int64_t playedMs() const;

    LyricsPanel& panel_;
    Player& player_;
    bool shown_ = false;
    std::string songPath_;  // the playing song's file
    std::string shownPath_; // whose lyrics the panel shows
    lyrics::Lyrics lyrics_;
    QTimer follow_;
    lyrics::LyricsLoader loader_;
};

} // namespace quavera
