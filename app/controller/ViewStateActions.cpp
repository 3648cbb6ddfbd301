// The view as the user left it: read from the widgets at quit and as the user sorts, given back
// to them at the next start; ViewState keeps it.
#include "app/controller/Controller.h"
#include "app/ui/AlbumGridView.h"
#include "app/ui/ColumnLayout.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/TableModel.h"
#include "app/ui/WindowSwitch.h"
#include "platform/core/Defaults.h"

#include <QAction>

namespace quavera {

namespace {
// The row of the playlist with this persistent ID; 0 when it is gone.
int rowOfSource(const std::vector<PlayList>& lists, std::optional<std::uint64_t> id) {
    // Nothing was stored, so the first row is chosen without a search.
    if (!id)
        return 0;
    for (std::size_t row = 0; row < lists.size(); ++row)
        if (lists[row].properties().persistentID == *id)
            return static_cast<int>(row);
    // An empty list also ends here, so the 0 returned need not be a row that exists.
    return 0;
}
} // namespace

void Controller::applicationWillTerminate() {
    // The session is optional. Without one there is nothing to flush, but the view is still saved.
    if (storeSession_)
        storeSession_->flush();
    saveViewState();
}

void Controller::saveViewState() {
    // Only a mini player shown alone is kept as the mini player. With both windows visible, or
    // neither, the main window is stored.
    const bool miniShown = smallWindow->isVisible() && !mainWindow->isVisible();
    viewState_.setShownWindow(miniShown ? ViewState::Window::MiniPlayer : ViewState::Window::Main);
    viewState_.setGeometry(ViewState::Window::Main, mainWindow->saveGeometry());
    viewState_.setGeometry(ViewState::Window::MiniPlayer, smallWindow->saveGeometry());
    viewState_.setSongTableColumns(columnLayout(mainList));
    viewState_.setVolume(player_.volume());
    const int row = sourceList->selectedRow();
    // The ID is stored and not the row, as a row may stand for another playlist once the lists
    // change. A negative row or one past the end is stored as no source, which rowOfSource() later
    // turns into row 0.
    viewState_.setSelectedSource(
        row >= 0 && row < static_cast<int>(library_.playLists().size())
            ? std::optional(
                  library_.playLists()[static_cast<std::size_t>(row)].properties().persistentID)
            : std::nullopt);
    // Only a font the user chose: the desktop's own may change meanwhile.
    viewState_.setSongTableFont(
        mainList->cellFont() != mainList->font() ? mainList->cellFont().toString() : QString());
    viewState_.setTexturedBackground(hasTexture_ != 0);
    saveColumnBrowser();
    viewState_.setAlbumsShown(menu.albums->isChecked());
    viewState_.setAlbumCoverSide(albumGridView_->coverSide());
}

void Controller::restoreViewState() {
    for (const auto window : {ViewState::Window::Main, ViewState::Window::MiniPlayer}) {
        const QByteArray geometry = viewState_.geometry(window);
        // With no geometry stored, the window keeps the size and place it has.
        if (!geometry.isEmpty())
            (window == ViewState::Window::Main ? mainWindow : smallWindow)
                ->restoreGeometry(geometry);
    }
    restoreColumns(viewState_.songTableColumns());
    QFont font;
    const QString storedFont = viewState_.songTableFont();
    // fromString() returns false for text it cannot read, and the table then keeps its present
    // font.
    if (!storedFont.isEmpty() && font.fromString(storedFont))
        changeFont(font);
    if (viewState_.texturedBackground()) {
        // Set outright, because setTexture() inverts the flag. saveViewState() reads the same flag
        // back.
        hasTexture_ = 1;
        mainWindow->setTextured(true);
    }
    if (const std::optional<float> volume = viewState_.volume())
        player_.setVolumeLevel(*volume);
    // From here on firstViewRequest() asks for the stored source and its sort. Before, it asks for
    // row 0 with no sort.
    restoreLibraryView_ = true;
}

void Controller::restoreColumns(const QStringList& layout) {
    // An empty layout names no columns, so going on would treat every optional column as unwanted.
    if (layout.isEmpty())
        return;
    const QStringList shown = columnsIn(layout);
    for (const auto& column : optionalColumns_) {
        const bool wanted = shown.contains(column->identifier);
        // columnIndex() is negative for a column the table lacks. Where wanted and shown already
        // agree, nothing may be toggled.
        if (wanted == (mainList->tableModel()->columnIndex(column->identifier) >= 0))
            continue;
        // The View menu's own items show the column and keep their marks.
        QAction* item =
            column == pathColumn_ ? filenameMI : (column == ratingColumn_ ? ratingMI : nullptr);
        if (item) {
            // showColumn() works out the new mark itself, so the item is first given the mark of
            // the present state. For a wanted column that is not shown, that means unchecked.
            item->setChecked(!wanted);
            showColumn(item);
        } else if (wanted) {
            mainList->addTableColumn(column);
        } else {
            mainList->removeTableColumn(column);
        }
    }
    // This comes last, so that the optional columns the layout names are in the table by now.
    applyColumnLayout(mainList, layout);
}

int Controller::restoredSourceRow(const std::vector<PlayList>& lists) const {
    return rowOfSource(lists, viewState_.selectedSource());
}

std::optional<SortDescriptor> Controller::keptSortOf(std::uint64_t persistentID) const {
    // A sort by a column the table does not have is dropped as well, so the stored columns must be
    // restored before this is asked.
    const std::optional<SortDescriptor> sort = viewState_.sortOf(persistentID);
    // The position column stands for a playlist's own order, which showing it gives.
    if (!sort || sort->key == key::i ||
        !mainList->tableColumnWithIdentifier(QString::fromStdString(sort->key)))
        return std::nullopt;
    return sort;
}

std::optional<SortDescriptor> Controller::keptSortOfRow(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= static_cast<int>(library_.playLists().size()))
        return std::nullopt;
    return keptSortOf(
        library_.playLists()[static_cast<std::size_t>(sourceRow)].properties().persistentID);
}

void Controller::keepShownSort() {
    // The shown source may be no row of the playlists. There is then no persistent ID to keep the
    // sort under, and nothing is stored.
    const int row = library_.shownSource();
    if (row >= 0 && row < static_cast<int>(library_.playLists().size()))
        viewState_.setSortOf(
            library_.playLists()[static_cast<std::size_t>(row)].properties().persistentID,
            library_.shownOrder());
}

ViewRequest Controller::firstViewRequest() const {
    if (!restoreLibraryView_)
        return {[](const std::vector<PlayList>&) { return 0; }, std::nullopt};
    // Read here, on the interface thread; the lists are the loaded ones.
    const std::optional<std::uint64_t> stored = viewState_.selectedSource();
    // The ID is captured by value, so the lookup can run later without touching viewState_. With
    // no stored source the result is row 0 and no sort.
    return {[stored](const std::vector<PlayList>& lists) { return rowOfSource(lists, stored); },
            stored ? keptSortOf(*stored) : std::nullopt};
}

void Controller::showStartWindow() {
    if (viewState_.shownWindow() != ViewState::Window::MiniPlayer) {
        mainWindow->show();
        return;
    }
    setFloatingLevel(smallWindow, smallLevel_ != 0);
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false just
    // because its window is not on screen yet.
    songTextM->setHidden(songText->isHidden());
    smallWindow->show();
}

} // namespace quavera
