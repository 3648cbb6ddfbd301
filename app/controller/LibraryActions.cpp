// The controller's library operations: the user-interface steps around the
// library's own lists and operations.
#include "app/controller/Controller.h"
#include "app/controller/PropertyVariant.h"
#include "app/library/Display.h"
#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(libraryLog, "quavera.library")

const char* describe(LoadStatus status) {
    switch (status) {
    case LoadStatus::Loaded:
        return "loaded";
    case LoadStatus::Unreadable:
        return "missing or unreadable";
    case LoadStatus::Malformed:
        return "not a well-formed property list";
    case LoadStatus::NotADictionary:
        return "not a library (its root is not a dictionary)";
    }
    return "?";
}

const QString kAscending = QStringLiteral("NSAscendingSortIndicator");
const QString kDescending = QStringLiteral("NSDescendingSortIndicator");
} // namespace

void Controller::loadLibrary() {
    const QString path = libPath->text();
    library.setMusicFolder(musicFolder->text().toStdString());
    const LoadStatus status = library.loadLibrary(path.toStdString());
    if (status != LoadStatus::Loaded)
        qCWarning(libraryLog, "library file %s is %s: the library is empty", qUtf8Printable(path),
                  describe(status));
    playButtonM->setEnabled(true);
    playButton->setEnabled(true);
    const bool firstRowWasSelected = sourceList->selectedRow() == 0;
    sourceList->reloadData();
    if (sourceList->numberOfRows() > 0)
        sourceList->selectRow(0, false);
    // Selecting the row that was already selected changes no selection, yet the
    // song table must not go on showing the songs of the library just replaced.
    if (firstRowWasSelected && sourceList->selectedRow() == 0)
        rebuildShownList();
}

void Controller::showListForNotification(const Notification& note) {
    // Selecting songs never rebuilds the song list.
    if (note.object == mainList)
        return;
    rebuildShownList();
}

void Controller::showList(QObject*) {
    rebuildShownList();
}

void Controller::rebuildShownList() {
    const int row = sourceList->selectedRow();
    // With no source row selected there is no playlist to show: keep what is shown.
    if (row < 0 || row >= static_cast<int>(library.playLists().size()))
        return;
    library.showList(row);
    mainList->reloadData();
    markOrder();
    mainList->reloadData();
}

// One arrow: on "i" while a playlist is in its own order, else on "name" as shown first.
void Controller::markOrder() {
    const QString marked = library.shownInOwnOrder() ? QStringLiteral("i") : QStringLiteral("name");
    for (const auto& column : mainList->tableModel()->tableColumns())
        if (column->identifier != marked)
            mainList->setIndicatorImage(QString(), column->identifier);
    mainList->setIndicatorImage(kAscending, marked);
    mainList->setHighlightedTableColumn(marked);
}

void Controller::doubleClickOnSource(QObject* sender) {
    mainList->selectRow(0, false);
    playSelected(sender);
}

void Controller::search(QObject* sender) {
    auto* field = qobject_cast<QLineEdit*>(sender);
    const QString text = field ? field->text() : QString();
    library.search(text.toStdString());
    mainList->reloadData();
}

void Controller::didClickTableColumn(MyTableView* table, const TableColumn& column) {
    if (table != mainList)
        return;
    // The "i" header brings a playlist back to its own order.
    if (column.identifier == QLatin1String("i") && library.shownSource() >= 0 &&
        !library.isLibraryRow(library.shownSource())) {
        library.showInOwnOrder();
        markOrder();
        mainList->reloadData();
        return;
    }
    for (const auto& other : mainList->tableModel()->tableColumns())
        if (other->identifier != column.identifier)
            mainList->setIndicatorImage(QString(), other->identifier);
    mainList->setHighlightedTableColumn(column.identifier);
    const bool wasAscending =
        mainList->tableModel()->indicatorImage(column.identifier) == kAscending;
    mainList->setIndicatorImage(wasAscending ? kDescending : kAscending, column.identifier);
    sortWithDescriptor({column.identifier.toStdString(), !wasAscending});
}

void Controller::sortWithDescriptor(const SortDescriptor& sort) {
    library.sortWithDescriptor(sort);
    mainList->reloadData();
}

void Controller::wireColumnClicks() {
    for (MyTableView* table : {mainList, sourceList}) {
        connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, table](int section) {
                    const auto& columns = table->tableModel()->tableColumns();
                    if (section >= 0 && section < static_cast<int>(columns.size()))
                        didClickTableColumn(table, *columns[static_cast<size_t>(section)]);
                });
    }
}

void Controller::installColumnFormatters() {
    if (auto time = mainList->tableColumnWithIdentifier(QStringLiteral("time")))
        time->formatter = [](const QVariant& v) {
            return QString::fromStdString(formatTime(numberOf(propertyFromVariant(v))));
        };
    if (auto size = mainList->tableColumnWithIdentifier(QStringLiteral("size")))
        size->formatter = [](const QVariant& v) {
            return QString::fromStdString(formatSize(numberOf(propertyFromVariant(v))));
        };
}

int Controller::numberOfRowsInTableView(const MyTableView* table) const {
    return table == mainList ? library.numberOfRowsInSongTable()
                             : library.numberOfRowsInSourceList();
}

QVariant Controller::objectValueForTableColumn(const MyTableView* table, const TableColumn& column,
                                               int row) const {
    const std::string identifier = column.identifier.toStdString();
    return variantFromProperty(table == mainList ? library.songValue(identifier, row)
                                                 : library.playListValue(identifier, row));
}

int Controller::indentationOfRow(const MyTableView* table, int row) const {
    if (table != sourceList || row < 0 || row >= static_cast<int>(library.playLists().size()))
        return 0;
    return library.playLists()[static_cast<std::size_t>(row)].properties().depth;
}

void Controller::setObjectValue(MyTableView* table, const QVariant& value,
                                const TableColumn& column, int row) {
    const std::string identifier = column.identifier.toStdString();
    if (table == mainList)
        library.setSongValue(propertyFromVariant(value), identifier, row);
    else if (column.identifier == QLatin1String("pname"))
        library.renamePlaylist(row, value.toString().toStdString());
    else
        library.setPlayListValue(propertyFromVariant(value), identifier, row);
    table->reloadData();
}

} // namespace quavera
