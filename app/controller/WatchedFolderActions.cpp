// The preferences' list of watched music folders, over the folders the library follows.
#include "app/controller/Controller.h"
#include "app/controller/WatchedFolders.h"
#include "app/ui/MyTableView.h"
#include "platform/core/Defaults.h"
#include "platform/core/Dialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace quavera {

void Controller::wireWatchedFolders() {
    WatchedFolders::Hooks hooks;
    hooks.libraryLoading = [this] { return isLoadingLibrary(); };
    hooks.libraryChanged = [this](const importer::RescanChanges&, bool madeLibraryPlaylist) {
        // Only a newly made playlist adds a row to the source list, so other rescans leave it
        // alone.
        if (madeLibraryPlaylist)
            sourceList->reloadData();
        // The shown list is built again from its playlist, or by the search shown.
        if (!searchField->text().isEmpty())
            search(searchField);
        else
            rebuildShownList();
    };
    // Made before the buttons are connected, since their handlers use it. The session pointer is
    // only lent and may be null.
    watchedFolders_ = std::make_unique<WatchedFolders>(defaults_, library_, storeSession_.get(),
                                                       std::move(hooks));
    // The rows follow the order of folders(), and removeWatchedFolder() passes a row on as the
    // index of a folder.
    for (const std::string& folder : watchedFolders_->folders())
        watchedFoldersList->addItem(QString::fromStdString(folder));
    connect(addWatchedFolderButton, &QPushButton::clicked, this,
            [this] { addWatchedFolder(addWatchedFolderButton); });
    connect(removeWatchedFolderButton, &QPushButton::clicked, this,
            [this] { removeWatchedFolder(removeWatchedFolderButton); });
}

void Controller::addWatchedFolder(QObject*) {
    OpenPanelRequest request;
    request.canChooseDirectories = true;
    const auto chosen = Dialogs::shared().runOpenPanel(request);
    // A cancelled panel or a folder already listed adds no row, which keeps the widget in step
    // with the stored list.
    if (chosen && !chosen->isEmpty() && watchedFolders_->add(chosen->first().toStdString()))
        watchedFoldersList->addItem(chosen->first());
}

void Controller::removeWatchedFolder(QObject*) {
    const int row = watchedFoldersList->currentRow();
    // The sign is tested before the cast, which would turn -1 into a huge index. takeItem() gives
    // up ownership of the item, so it is deleted here.
    if (row >= 0 && watchedFolders_->remove(static_cast<std::size_t>(row)))
        delete watchedFoldersList->takeItem(row);
}

} // namespace quavera
