#pragma once
// The Up Next panel beside the song table: what played (greyed), the playing song, the songs
// the user lined up, which can be dragged into another order, removed with Delete or cleared,
// and the songs the playing list plays after them. A double click plays a song; songs dragged
// from the song table are lined up after the others. The panel only shows rows and
// tells what the user asked; the controller does it.

#include <QListWidget>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;

namespace quavera {

struct UpNextPanelRow {
    enum class Part { History, Playing, Queued, Ahead };
    Part part;
    QString title;  // the song's name
    QString detail; // its artist
    int index;      // handed back with the row's requests
};

class UpNextList;

class UpNextPanel : public QWidget {
    Q_OBJECT
public:
    explicit UpNextPanel(QWidget* parent = nullptr);

    void showRows(const std::vector<UpNextPanelRow>& rows);
    // The indexes of the selected Up Next rows.
    std::vector<int> selectedQueued() const;
    QListWidget* list() const;

Q_SIGNALS:
    void playRequested(UpNextPanelRow::Part part, int index);
    // Up Next's songs at these indexes go before `before` (an index of Up Next).
    void moveRequested(std::vector<int> indexes, int before);
    void removeRequested(std::vector<int> indexes);
    void clearRequested();
    // Songs dragged from elsewhere (the song table) dropped on the panel.
    void songsDropped();

private:
    UpNextList* list_;
    QPushButton* clear_;
};

} // namespace quavera
