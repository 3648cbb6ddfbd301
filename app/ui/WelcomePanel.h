#pragma once

#include <QWidget>

class QPushButton;

namespace quavera {

// Shown in the song table's place while the library holds no song: what Quavera is for and
// the three ways to get music into it.
class WelcomePanel : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePanel(QWidget* parent = nullptr);

    QPushButton* addMusicFolderButton() const { return addMusicFolder_; }
    QPushButton* openITunesLibraryButton() const { return openITunesLibrary_; }
    QPushButton* playDemoSongsButton() const { return playDemoSongs_; }

private:
    QPushButton* addMusicFolder_;
    QPushButton* openITunesLibrary_;
    QPushButton* playDemoSongs_;
};

} // namespace quavera
