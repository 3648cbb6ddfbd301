#pragma once
// The Lyrics panel (View › Lyrics) above the artwork pane: the playing song's words, one row a
// line. With synced lyrics the line being sung is highlighted and kept in view, and a click on
// a timed line asks to play from there. The panel only shows and tells; the controller decides.

#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QStackedWidget;

namespace quavera {

struct LyricsPanelLine {
    QString text;
    bool timed = false; // a click on it seeks there
};

class LyricsPanel : public QWidget {
    Q_OBJECT
public:
    explicit LyricsPanel(QWidget* parent = nullptr);

    void showLines(const std::vector<LyricsPanelLine>& lines);
    // A message in the lines' place: no song, no lyrics, still reading.
    void showMessage(const QString& message);
    // Row -1: no line is being sung (before the first, or unsynced lyrics).
    void setCurrentLine(int row);
    int currentLine() const { return current_; }
    QListWidget* list() const { return list_; }

Q_SIGNALS:
    void lineClicked(int row);

private:
    QStackedWidget* stack_;
    QListWidget* list_;
    QLabel* message_;
    int current_ = -1;
};

} // namespace quavera
