#pragma once

#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace quavera {

class CoverArtView;
class MySlider;
class MyTableView;
class MyTextField;
class MyWindow;
class NoticeBar;
class LyricsPanel;
class UpNextPanel;
class WelcomePanel;

// Menu commands the interface description connects to the controller.
struct MenuActions {
    QAction* showPrefs = nullptr;
    QAction* quit = nullptr;
    QAction* chooseLibrary = nullptr; // "Open iTunes Library…"
    QAction* addFolderToLibrary = nullptr;
    QAction* addFilesToLibrary = nullptr;
    QAction* exportLibrary = nullptr;
    QAction* findMissingSongs = nullptr;
    QAction* newPlaylist = nullptr;
    QAction* newSmartPlaylist = nullptr;
    QAction* deleteSelection = nullptr;
    QAction* undo = nullptr;    // the last Get Info edit
    QAction* getInfo = nullptr; // of the selected songs
    QAction* playPause = nullptr;
    QAction* nextSong = nullptr;
    QAction* prevSong = nullptr;
    QAction* stop = nullptr;
    QAction* shuffle = nullptr;    // checked as the Shuffle button is
    QAction* repeat = nullptr;     // checked as the Repeat button is
    QAction* muteVolume = nullptr; // suVolume: tag 0
    QAction* fullVolume = nullptr; // suVolume: tag 1
    QAction* setTexture = nullptr;
    QAction* changeFont = nullptr;
    QAction* showEqualizer = nullptr;
    QAction* miniPlayer = nullptr;
    QAction* upNext = nullptr;    // shows and hides the Up Next panel
    QAction* lyrics = nullptr;    // shows and hides the Lyrics panel
    QAction* playNext = nullptr;  // the selected songs at the front of Up Next
    QAction* playLater = nullptr; // the selected songs at the end of Up Next
    // View › Column Browser: shown or not, and a pane per field, in the browser's field order
    // (genre, grouping, composer, artist, album).
    QAction* columnBrowser = nullptr;
    QAction* browserFields[5] = {};
    QAction* albums = nullptr; // View › Albums: the album grid in the song table's place
    QAction* installSkin = nullptr;
    QAction* ejectDisc = nullptr;
    QMenu* visualizersMenu = nullptr;
    // Rating of the selected songs: rate[0] clears, rate[n] gives n stars.
    QMenu* ratingMenu = nullptr;
    QAction* rate[6] = {};
};

// The controls the controller is connected to, with the names the controller
// uses for them. Filled by buildInterface().
struct Outlets {
    MyWindow* mainWindow = nullptr;
    QWidget* smallWindow = nullptr;
    QWidget* prefsWindow = nullptr;
    class ScrobblingPage* scrobblingPage = nullptr; // a page of the preferences
    class LibraryPage* libraryPage = nullptr;       // a page of the preferences
    QWidget* equalizer = nullptr;
    QWidget* visWnd = nullptr;  // the visualizer window
    QWidget* visView = nullptr; // its content view, where a visualizer is shown

    MyTableView* mainList = nullptr;
    MyTableView* sourceList = nullptr;
    QLabel* statusLine = nullptr;   // under the song table: what is shown and selected
    NoticeBar* noticeBar = nullptr; // above the song table: a library that failed to load, ...

    // Views that become the contents of toolbar items.
    QWidget* statusItem = nullptr;
    QWidget* searchView = nullptr;
    QWidget* volumeItem = nullptr;

    QLineEdit* searchField = nullptr;
    MySlider* slider = nullptr;
    MySlider* sliderM = nullptr;
    MySlider* volumeControll = nullptr;
    MySlider* volumeControllM = nullptr;
    MyTextField* songTime = nullptr;
    QLabel* songText = nullptr;
    QLabel* songTextM = nullptr;
    QWidget* screenLogo = nullptr;
    // Cover art: beside the song's title in the song display and the mini player, and the
    // artwork pane under the source list with its caption (whose art it shows).
    CoverArtView* songArt = nullptr;
    CoverArtView* songArtM = nullptr;
    CoverArtView* artworkPane = nullptr;
    QLabel* artworkCaption = nullptr;
    // Above the artwork pane, shown by View › Lyrics.
    LyricsPanel* lyricsPanel = nullptr;
    // The source list's column beside the song area.
    QSplitter* mainSplit = nullptr;
    // The song display's top line: the song (or logo), or the progress of adding music.
    QStackedWidget* displayLine = nullptr;
    QWidget* addingView = nullptr;
    QLabel* addingText = nullptr;
    QToolButton* cancelAddingButton = nullptr;
    // The song table's place: the table, or the welcome shown while the library is empty.
    QStackedWidget* songArea = nullptr;
    // Holds the song area, under the column browser when the controller puts one in.
    QSplitter* browseSplit = nullptr;
    WelcomePanel* welcomePanel = nullptr;
    // Beside the song area, shown by View › Up Next.
    UpNextPanel* upNextPanel = nullptr;

    QPushButton* bShuffle = nullptr;
    QPushButton* bRepeat = nullptr;
    QPushButton* addPlaylistButton = nullptr;
    QAction* playButton = nullptr; // the toolbar's Play item, set by setupToolbar
    QToolButton* playButtonM = nullptr;
    QToolButton* prevButtonM = nullptr;
    QToolButton* nextButtonM = nullptr;
    QToolButton* mainWindowButtonM = nullptr; // the mini player's switch back

    QAction* currentSongMI = nullptr;
    QAction* filenameMI = nullptr;
    QAction* ratingMI = nullptr;
    MenuActions menu;

    // Preferences window.
    QLineEdit* libPath = nullptr;
    QCheckBox* miniPlayerLevel = nullptr;
    QCheckBox* songNotifications = nullptr; // a desktop notice at each new song
    QPushButton* prefsOkButton = nullptr;
    QPushButton* changeLibraryButton = nullptr;
    QPushButton* resetLibraryButton = nullptr;
    QLineEdit* musicFolder = nullptr;    // "Music folder on this computer"
    QLabel* libraryFolderNote = nullptr; // the folder the library file itself names
    QPushButton* chooseMusicFolderButton = nullptr;
    QListWidget* watchedFoldersList = nullptr;
    QPushButton* addWatchedFolderButton = nullptr;
    QPushButton* removeWatchedFolderButton = nullptr;
    // Loudness levelling: Off / Track / Album, the pre-amp and the gain for songs without
    // loudness tags, both in dB.
    QComboBox* loudnessMode = nullptr;
    QDoubleSpinBox* loudnessPreamp = nullptr;
    QDoubleSpinBox* loudnessFallback = nullptr;
    // Crossfade: on, its length in seconds, gapless within an album, a short fade on a skip.
    QCheckBox* crossfadeOn = nullptr;
    QSpinBox* crossfadeSeconds = nullptr;
    QCheckBox* crossfadeKeepsAlbums = nullptr;
    QCheckBox* fadeOnSkip = nullptr;
    QWidget* pluginsPane = nullptr; // holds the plug-in list
    MyTableView* plugTable = nullptr;

    // Equalizer window: ten band sliders, the pre-amp, on/off, the preset combo
    // and the button that saves the bands as the user's own preset.
    QSlider* e32 = nullptr;
    QSlider* e64 = nullptr;
    QSlider* e125 = nullptr;
    QSlider* e250 = nullptr;
    QSlider* e500 = nullptr;
    QSlider* e1K = nullptr;
    QSlider* e2K = nullptr;
    QSlider* e4K = nullptr;
    QSlider* e8K = nullptr;
    QSlider* e16K = nullptr;
    QComboBox* eCombo = nullptr;
    QSlider* ePreamp = nullptr;
    QCheckBox* eOn = nullptr;
    QPushButton* eSave = nullptr;
    QList<QSlider*> equalizerBands() const {
        return {e32, e64, e125, e250, e500, e1K, e2K, e4K, e8K, e16K};
    }
};

// Builds the windows, controls and menus (the application's interface
// description) and fills the outlets. Nothing is wired to the controller here.
void buildInterface(Outlets& outlets);

} // namespace quavera
