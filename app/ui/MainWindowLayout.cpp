/*
 * Creates the main window's widgets and publishes them through Outlets, where other code finds
 * them; no behaviour is connected here. The helpers each build one area, and buildMainWindow nests
 * the results in splitters and stacks. The status display, search field and volume slider are
 * built too but get no place in the window's content, and are reachable only through their
 * outlets. Object names are more than labels: the style sheets here select widgets by them.
 */
#include "app/ui/CoverArtView.h"
#include "app/ui/IndentedTextDelegate.h"
#include "app/ui/InterfaceParts.h"
#include "app/ui/LyricsPanel.h"
#include "app/ui/MySlider.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyTextField.h"
#include "app/ui/MyWindow.h"
#include "app/ui/NoticeBar.h"
#include "app/ui/Outlets.h"
#include "app/ui/UpNextPanel.h"
#include "app/ui/WelcomePanel.h"
#include "app/ui/WindowPlacement.h"
#include "platform/widgets/ImageLookup.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quavera {

namespace {

// Bundles what a table needs to know about one column. Editing is not a parameter: callers set
// editable on the columns that allow it.
std::shared_ptr<TableColumn> column(const char* identifier, const QString& title, int width,
                                    TableColumn::Cell cell = TableColumn::Cell::Text) {
    auto c = std::make_shared<TableColumn>();
    c->identifier = QString::fromLatin1(identifier);
    c->title = title;
    c->width = width;
    c->dataCell = cell;
    return c;
}

// The progress of adding music, with its cancel button.
QWidget* buildAddingView(Outlets& o) {
    // Becomes the second page of displayLine. The text takes all spare width, so the button stays
    // at the right end.
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("addingView"));
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    o.addingText = new QLabel;
    o.addingText->setObjectName(QStringLiteral("addingText"));
    o.addingText->setAlignment(Qt::AlignCenter);
    o.cancelAddingButton = new QToolButton;
    o.cancelAddingButton->setObjectName(QStringLiteral("cancelAddingButton"));
    o.cancelAddingButton->setText(QStringLiteral("✕"));
    o.cancelAddingButton->setToolTip(QStringLiteral("Stop Adding Music"));
    o.cancelAddingButton->setAutoRaise(true);
    o.cancelAddingButton->setFixedSize(18, 18);
    row->addWidget(o.addingText, 1);
    row->addWidget(o.cancelAddingButton);
    o.addingView = view;
    return view;
}

// The song display: logo until the first song, then the song's art and title, position
// slider and time.
QWidget* buildStatusItem(Outlets& o) {
    auto* status = new QFrame;
    status->setObjectName(QStringLiteral("statusItem"));
    status->setFixedHeight(46);
    status->setMinimumWidth(30);
    // The rules find the children by object name, so renaming songText, songTime, screenLogo or
    // addingText also means changing the selector here.
    status->setStyleSheet(QStringLiteral(
        "#statusItem { border: 1px solid #9ea58a; border-radius: 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f6e8, stop:1 #dfe3c9); }"
        "#songText { font-weight: bold; color: #2f3320; }"
        "#songTime { color: #2f3320; font-family: monospace; }"
        "#screenLogo { color: #5b6240; font-weight: bold; letter-spacing: 2px; }"
        "#addingText { color: #2f3320; }"));
    auto* outer = new QHBoxLayout(status);
    outer->setContentsMargins(3, 3, 8, 3);
    outer->setSpacing(6);
    o.songArt = new CoverArtView;
    o.songArt->setObjectName(QStringLiteral("songArt"));
    o.songArt->setFixedSize(40, 40);
    // Hidden explicitly, so that showing the parent later does not reveal an empty picture;
    // songText below is treated the same way.
    o.songArt->setHidden(true);
    outer->addWidget(o.songArt);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    outer->addLayout(layout, 1);

    auto* logo = new QLabel(QStringLiteral("QUAVERA"));
    logo->setObjectName(QStringLiteral("screenLogo"));
    logo->setAlignment(Qt::AlignCenter);
    o.screenLogo = logo;
    o.songText = new QLabel;
    o.songText->setObjectName(QStringLiteral("songText"));
    o.songText->setAlignment(Qt::AlignCenter);
    o.songText->setHidden(true);
    // Logo and title share this one page and take turns by being hidden or shown, so whoever shows
    // the title has to hide the logo.
    auto* songLine = new QWidget;
    auto* songLineLayout = new QVBoxLayout(songLine);
    songLineLayout->setContentsMargins(0, 0, 0, 0);
    songLineLayout->setSpacing(0);
    songLineLayout->addWidget(logo);
    songLineLayout->addWidget(o.songText);
    // The first page added is the one shown, so the display starts on the song line rather than on
    // the adding progress. The slider and time sit outside the stack and stay visible whichever
    // page is up.
    o.displayLine = new QStackedWidget;
    o.displayLine->addWidget(songLine);
    o.displayLine->addWidget(buildAddingView(o));
    layout->addWidget(o.displayLine);

    auto* row = new QHBoxLayout;
    o.slider = new MySlider(Qt::Horizontal);
    o.slider->setObjectName(QStringLiteral("slider"));
    o.slider->setTracking(false); // seeks when let go
    o.songTime = new MyTextField;
    o.songTime->setObjectName(QStringLiteral("songTime"));
    o.songTime->setText(QStringLiteral("00:00"));
    // Keeps room for the usual time text, so the slider beside it does not change length as short
    // times tick on.
    o.songTime->setMinimumWidth(48);
    o.songTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(o.slider, 1);
    row->addWidget(o.songTime);
    layout->addLayout(row);
    o.statusItem = status;
    return status;
}

// The wrapper takes its fixed height from the field's own size hint, so it cannot be stretched
// taller, while its width may shrink down to 30.
QWidget* buildSearchView(Outlets& o) {
    auto* view = new QWidget;
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    o.searchField = new QLineEdit;
    o.searchField->setObjectName(QStringLiteral("searchField"));
    o.searchField->setPlaceholderText(QStringLiteral("Search"));
    o.searchField->setClearButtonEnabled(true);
    layout->addWidget(o.searchField);
    view->setMinimumWidth(30);
    view->setFixedHeight(o.searchField->sizeHint().height());
    o.searchView = view;
    return view;
}

QWidget* buildVolumeItem(Outlets& o) {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    o.volumeControll = new MySlider(Qt::Vertical);
    o.volumeControll->setObjectName(QStringLiteral("volumeControll"));
    // Percent-like steps from 0 to 100, starting at the top until other code sets a value.
    o.volumeControll->setRange(0, 100);
    o.volumeControll->setValue(100);
    o.volumeControll->setToolTip(QStringLiteral("Adjust Volume"));
    layout->addWidget(o.volumeControll, 0, Qt::AlignHCenter);
    // As tall as the status display's fixed 46, so the two line up when placed side by side.
    view->setFixedSize(30, 46);
    o.volumeItem = view;
    return view;
}

// Builds the song table's columns in their initial order. The first has no title and, like rating,
// shows an image instead of text; extended selection lets several songs be picked with Shift and
// Ctrl.
MyTableView* buildSongTable() {
    auto* table = new MyTableView;
    table->setObjectName(QStringLiteral("mainList"));
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->addTableColumn(column("i", QString(), 22, TableColumn::Cell::Image));
    table->addTableColumn(column("name", QStringLiteral("Name"), 220));
    table->addTableColumn(column("artist", QStringLiteral("Artist"), 150));
    table->addTableColumn(column("album", QStringLiteral("Album"), 150));
    table->addTableColumn(column("time", QStringLiteral("Time"), 54));
    table->addTableColumn(column("size", QStringLiteral("Size"), 64));
    table->addTableColumn(column("rating", QStringLiteral("Rating"), 84, TableColumn::Cell::Image));
    table->addTableColumn(column("fpath", QStringLiteral("File"), 200));
    // Must follow the addTableColumn calls, because the lookup result is dereferenced without a
    // test; each identifier listed has to match one added above.
    for (const char* editable : {"name", "artist", "album"})
        table->tableColumnWithIdentifier(QString::fromLatin1(editable))->editable = true;
    return table;
}

// One source at a time can be selected, unlike songs. Row striping is off, as the style sheet
// gives the list a plain background.
MyTableView* buildSourceList() {
    auto* table = new MyTableView;
    table->setObjectName(QStringLiteral("sourceList"));
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(false);
    table->addTableColumn(column("img", QString(), 22, TableColumn::Cell::Image));
    auto name = column("pname", QStringLiteral("Source"), 150);
    name->editable = true;
    table->addTableColumn(name);
    // Column 1 is pname, the second one added; putting another column before it means changing
    // this number. The view does not take ownership of a delegate, so the table is made its
    // parent.
    table->setItemDelegateForColumn(1, new IndentedTextDelegate(table));
    table->horizontalHeader()->setSectionsMovable(false);
    table->setStyleSheet(QStringLiteral("QTableView { background: #e8ecf2; }"));
    return table;
}

// Under the source list: the art of the selected song, or of the playing one.
QWidget* buildArtworkPane(Outlets& o) {
    // Caption above art, both empty until other code fills them in through their outlets. As
    // elsewhere, the style rules depend on the object names.
    auto* pane = new QFrame;
    pane->setObjectName(QStringLiteral("artworkPane"));
    pane->setStyleSheet(QStringLiteral("#artworkPane { background: #e8ecf2; }"
                                       "#artworkCaption { color: #4a5060; font-size: 11px; }"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    o.artworkCaption = new QLabel;
    o.artworkCaption->setObjectName(QStringLiteral("artworkCaption"));
    o.artworkCaption->setAlignment(Qt::AlignCenter);
    o.artworkPane = new CoverArtView;
    // A wide source list keeps room for its rows: the art is centred in the height it gets.
    o.artworkPane->setMaximumHeight(300);
    layout->addWidget(o.artworkCaption);
    layout->addWidget(o.artworkPane);
    return pane;
}

// Checkable, so the button itself holds the on or off state and remains pressed while on.
QPushButton* toggleButton(const QString& text, const QString& tip, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setToolTip(tip);
    button->setFixedHeight(24);
    return button;
}

} // namespace

// Works from the inside out: the left and right columns are filled first, then joined in
// mainSplit, which becomes the central widget. Every outlet set here is a raw pointer; widgets
// placed in a layout, stack or splitter are owned by their Qt parent and go when the window does.
void buildMainWindow(Outlets& o) {
    auto* window = new MyWindow;
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(QStringLiteral("Quavera"));
    window->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    o.mainWindow = window;

    // The returned views are not used here because each helper also stores its own in an outlet.
    // They have no parent at this point, so they are not part of the window until something places
    // them.
    buildStatusItem(o);
    buildSearchView(o);
    buildVolumeItem(o);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("mainSplit"));
    o.mainSplit = splitter;
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    o.sourceList = buildSourceList();
    // The words share the source list's height, right above the art of the same song; the
    // user moves the line between the two.
    o.lyricsPanel = new LyricsPanel;
    // Hidden at first, and explicitly, so showing the window leaves it closed; a splitter gives a
    // hidden child no space, and the source list has the full height.
    o.lyricsPanel->hide();
    auto* sourcesAndWords = new QSplitter(Qt::Vertical);
    sourcesAndWords->setObjectName(QStringLiteral("sourceSplit"));
    // Dragging the divider cannot squeeze the list or the words to nothing; a panel goes away only
    // by being hidden.
    sourcesAndWords->setChildrenCollapsible(false);
    sourcesAndWords->addWidget(o.sourceList);
    sourcesAndWords->addWidget(o.lyricsPanel);
    // The stretch of 1 sends spare height to the source list and lyrics, while the artwork pane
    // and the buttons below keep to what they need.
    leftLayout->addWidget(sourcesAndWords, 1);
    leftLayout->addWidget(buildArtworkPane(o));
    auto* buttons = new QHBoxLayout;
    o.addPlaylistButton = new QPushButton(QStringLiteral("+"));
    o.addPlaylistButton->setObjectName(QStringLiteral("addPlaylistButton"));
    o.addPlaylistButton->setToolTip(QStringLiteral("New Playlist"));
    o.addPlaylistButton->setFixedSize(28, 24);
    o.bShuffle = toggleButton(QStringLiteral("Shuffle"), QStringLiteral("Shuffle"), "bShuffle");
    o.bRepeat = toggleButton(QStringLiteral("Repeat"), QStringLiteral("Repeat"), "bRepeat");
    buttons->addWidget(o.addPlaylistButton);
    buttons->addStretch(1);
    buttons->addWidget(o.bShuffle);
    buttons->addWidget(o.bRepeat);
    leftLayout->addLayout(buttons);
    o.mainList = buildSongTable();
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    // Sits above the song area rather than inside it, so a notice can be seen over the welcome as
    // well as over the table.
    o.noticeBar = new NoticeBar;
    rightLayout->addWidget(o.noticeBar);
    // The welcome takes the song table's place (not the notice's or the status line's) while the
    // library is empty.
    o.welcomePanel = new WelcomePanel;
    // The table is added first and is therefore the page shown until other code switches to the
    // welcome.
    o.songArea = new QStackedWidget;
    o.songArea->setObjectName(QStringLiteral("songArea"));
    o.songArea->addWidget(o.mainList);
    o.songArea->addWidget(o.welcomePanel);
    // The column browser goes above the song table, Up Next beside both.
    o.browseSplit = new QSplitter(Qt::Vertical);
    o.browseSplit->setObjectName(QStringLiteral("browseSplit"));
    o.browseSplit->setChildrenCollapsible(false);
    // Holds a single child for now; a browser has to be inserted at index 0 to appear above the
    // songs.
    o.browseSplit->addWidget(o.songArea);
    o.upNextPanel = new UpNextPanel;
    o.upNextPanel->hide();
    auto* songSplit = new QSplitter(Qt::Horizontal);
    songSplit->setObjectName(QStringLiteral("songSplit"));
    songSplit->addWidget(o.browseSplit);
    songSplit->addWidget(o.upNextPanel);
    // Extra width goes to the songs, index 0, while Up Next keeps its own when the window grows.
    // It starts hidden like the lyrics, so the songs have the whole width at first.
    songSplit->setStretchFactor(0, 1);
    songSplit->setChildrenCollapsible(false);
    rightLayout->addWidget(songSplit, 1);

    o.statusLine = new QLabel;
    o.statusLine->setObjectName(QStringLiteral("statusLine"));
    o.statusLine->setAlignment(Qt::AlignCenter);
    rightLayout->addWidget(o.statusLine);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Index 1 is the right column, so widening the window widens the songs and not the source
    // list.
    splitter->setStretchFactor(1, 1);
    // Starting widths of left and right. They add up to 980, the width asked for below; a splitter
    // shares out the space in proportion if the window ends up with another width, so at 490 the
    // left column would get about 100, minimum sizes permitting.
    splitter->setSizes({200, 780});
    window->setCentralWidget(splitter);
    resizeToFitScreen(window, {980, 600});
}

} // namespace quavera
