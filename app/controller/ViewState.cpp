// The view as the user left it, kept in the settings at quit and restored at the next start:
// which window was shown and where, the song table's columns, sort and font, the source shown
// and the textured background.
#include "app/controller/Controller.h"
#include "app/ui/ColumnLayout.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/WindowSwitch.h"
#include "platform/core/Defaults.h"

#include <QAction>

namespace quavera {

namespace {
const QString kShownWindow = QStringLiteral("QuaveraShownWindow");
const QString kMainWindowGeometry = QStringLiteral("QuaveraMainWindowGeometry");
const QString kMiniPlayerGeometry = QStringLiteral("QuaveraMiniPlayerGeometry");
const QString kSongTableColumns = QStringLiteral("QuaveraSongTableColumns");
const QString kSortColumn = QStringLiteral("QuaveraSortColumn");
const QString kSortAscending = QStringLiteral("QuaveraSortAscending");
const QString kSelectedSource = QStringLiteral("QuaveraSelectedSource");
const QString kSongTableFont = QStringLiteral("QuaveraSongTableFont");
const QString kTexturedBackground = QStringLiteral("QuaveraTexturedBackground");
const QString kMiniPlayer = QStringLiteral("mini");
const QString kMainWindow = QStringLiteral("main");

// The row of the playlist whose persistent ID is stored (hexadecimal); 0 when it is gone.
int rowOfStoredSource(const std::vector<PlayList>& lists, const QString& stored) {
    bool isNumber = false;
    const std::uint64_t id = stored.toULongLong(&isNumber, 16);
    if (!isNumber)
        return 0;
    for (std::size_t row = 0; row < lists.size(); ++row)
        if (lists[row].properties().persistentID == id)
            return static_cast<int>(row);
    return 0;
}
} // namespace

void Controller::applicationWillTerminate() {
    if (storeSession_)
        storeSession_->flush();
    saveViewState();
}

void Controller::saveViewState() {
    const bool miniShown = smallWindow->isVisible() && !mainWindow->isVisible();
    defaults_.setObjectForKey(miniShown ? kMiniPlayer : kMainWindow, kShownWindow);
    defaults_.setObjectForKey(mainWindow->saveGeometry(), kMainWindowGeometry);
    defaults_.setObjectForKey(smallWindow->saveGeometry(), kMiniPlayerGeometry);
    defaults_.setObjectForKey(columnLayout(mainList), kSongTableColumns);
    // A playlist in its own order is kept as its position column, which no sort applies.
    const SortDescriptor sort = library_.shownOrder();
    defaults_.setObjectForKey(QString::fromStdString(sort.key), kSortColumn);
    defaults_.setObjectForKey(sort.ascending, kSortAscending);
    const int row = sourceList->selectedRow();
    if (row >= 0 && row < static_cast<int>(library_.playLists().size()))
        defaults_.setObjectForKey(
            QString::number(
                library_.playLists()[static_cast<std::size_t>(row)].properties().persistentID, 16),
            kSelectedSource);
    else
        defaults_.removeObjectForKey(kSelectedSource);
    // Only a font the user chose: the desktop's own may change meanwhile.
    if (mainList->cellFont() != mainList->font())
        defaults_.setObjectForKey(mainList->cellFont().toString(), kSongTableFont);
    else
        defaults_.removeObjectForKey(kSongTableFont);
    defaults_.setObjectForKey(hasTexture_ != 0, kTexturedBackground);
}

void Controller::restoreViewState() {
    const QVariant mainGeometry = defaults_.objectForKey(kMainWindowGeometry);
    if (mainGeometry.isValid())
        mainWindow->restoreGeometry(mainGeometry.toByteArray());
    const QVariant miniGeometry = defaults_.objectForKey(kMiniPlayerGeometry);
    if (miniGeometry.isValid())
        smallWindow->restoreGeometry(miniGeometry.toByteArray());

    const QStringList layout = defaults_.objectForKey(kSongTableColumns).toStringList();
    if (!layout.isEmpty()) {
        const QStringList shown = columnsIn(layout);
        for (QAction* item : {filenameMI, ratingMI}) {
            const auto& column = item == filenameMI ? pathColumn_ : ratingColumn_;
            if (column && !shown.contains(column->identifier) && item->isChecked())
                showColumn(item);
        }
        applyColumnLayout(mainList, layout);
    }
    QFont font;
    const QVariant storedFont = defaults_.objectForKey(kSongTableFont);
    if (storedFont.isValid() && font.fromString(storedFont.toString()))
        changeFont(font);
    if (defaults_.boolForKey(kTexturedBackground)) {
        hasTexture_ = 1;
        mainWindow->setTextured(true);
    }
    restoreLibraryView_ = true;
}

int Controller::restoredSourceRow(const std::vector<PlayList>& lists) const {
    return rowOfStoredSource(lists, defaults_.objectForKey(kSelectedSource).toString());
}

std::optional<SortDescriptor> Controller::storedSort() const {
    const QString column = defaults_.objectForKey(kSortColumn).toString();
    // The position column stands for a playlist's own order, which showing it gives.
    if (column.isEmpty() || column.toStdString() == key::i ||
        !mainList->tableColumnWithIdentifier(column))
        return std::nullopt;
    const QVariant ascending = defaults_.objectForKey(kSortAscending);
    return SortDescriptor{column.toStdString(), !ascending.isValid() || ascending.toBool()};
}

void Controller::restoreSort() {
    if (const std::optional<SortDescriptor> sort = storedSort())
        sortWithDescriptor(*sort);
}

ViewRequest Controller::firstViewRequest() const {
    if (!restoreLibraryView_)
        return {[](const std::vector<PlayList>&) { return 0; }, std::nullopt};
    // The stored row is read here, on the interface thread; the lists are the loaded ones.
    const QString stored = defaults_.objectForKey(kSelectedSource).toString();
    return {
        [stored](const std::vector<PlayList>& lists) { return rowOfStoredSource(lists, stored); },
        storedSort()};
}

void Controller::showStartWindow() {
    if (defaults_.objectForKey(kShownWindow).toString() != kMiniPlayer) {
        mainWindow->show();
        return;
    }
    setFloatingLevel(smallWindow, smallLevel_ != 0);
    songTextM->setHidden(songText->isHidden());
    smallWindow->show();
}

} // namespace quavera
