// Smart playlists made and edited in the rules editor; their songs then follow the rules.
#include "app/controller/Controller.h"
#include "app/smart/SmartBlobs.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/SmartRulesDialog.h"

#include <QLoggingCategory>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(smartLog, "quavera.smart", QtWarningMsg)

// Every playlist a "Playlist is" rule may name: not the library's own, nor the one edited.
std::vector<SmartRulesDialog::PlaylistChoice> playlistChoices(const Library& library, int edited) {
    std::vector<SmartRulesDialog::PlaylistChoice> choices;
    const auto& lists = library.playLists();
    for (int row = 0; row < static_cast<int>(lists.size()); ++row) {
        const PlayListProperties& p = lists[static_cast<std::size_t>(row)].properties();
        if (row == edited || library.isLibraryRow(row) || p.persistentID == 0)
            continue;
        // Nested playlists are indented by two spaces a level, so depth 2 puts four spaces before
        // the name. The rule itself refers to the persistent ID, which is why lists with ID 0 are
        // passed over above.
        choices.push_back({QString(p.depth * 2, QLatin1Char(' ')) + QString::fromStdString(p.pname),
                           p.persistentID});
    }
    return choices;
}

} // namespace

// Gives nothing for a row out of range, a playlist that isn't smart, or one that lacks either of
// its two blobs. The source menu uses this to decide whether editing is offered.
std::optional<smart::SmartRules> Controller::smartRulesAt(int sourceRow) const {
    const auto& lists = library_.playLists();
    if (sourceRow < 0 || sourceRow >= static_cast<int>(lists.size()))
        return std::nullopt;
    const PlayListProperties& p = lists[static_cast<std::size_t>(sourceRow)].properties();
    if (!p.smart || !p.smartInfo || !p.smartCriteria)
        return std::nullopt;
    return smart::readSmartRules(*p.smartInfo, *p.smartCriteria);
}

// A negative row opens the editor on an empty draft for a new playlist. For an existing row whose
// rules can't be had, no editor opens.
void Controller::openSmartEditor(int sourceRow) {
    smart::SmartRulesDraft draft;
    QString name = tr("untitled smart playlist");
    if (sourceRow >= 0) {
        const auto rules = smartRulesAt(sourceRow);
        if (!rules)
            return;
        draft = smart::SmartRulesDraft(*rules);
        name = QString::fromStdString(
            library_.playLists()[static_cast<std::size_t>(sourceRow)].properties().pname);
    }
    // An ID of 0 marks a new playlist: the search on accepting is skipped, row stays -1 and
    // keepSmartRules adds one.
    const std::uint64_t id =
        sourceRow >= 0
            ? library_.playLists()[static_cast<std::size_t>(sourceRow)].properties().persistentID
            : 0;
    auto* dialog = new SmartRulesDialog(std::move(draft), name,
                                        playlistChoices(library_, sourceRow), mainWindow);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The row may move while the editor is open (a playlist deleted): it is found again by ID.
    connect(dialog, &QDialog::accepted, this, [this, dialog, id] {
        int row = -1;
        const auto& lists = library_.playLists();
        for (int i = 0; id != 0 && i < static_cast<int>(lists.size()); ++i)
            if (lists[static_cast<std::size_t>(i)].properties().persistentID == id)
                row = i;
        // The edited playlist was deleted meanwhile; going on with -1 would add it again as a new
        // one.
        if (id != 0 && row < 0)
            return;
        keepSmartRules(row, dialog->name(), dialog->rules());
    });
    // Returns at once, so the work of keeping the rules is left to the accepted handler;
    // cancelling changes nothing.
    dialog->open();
}

// Writes the rules into the library, either as a new playlist (negative row) or over those at the
// given row, then brings both tables up to date.
void Controller::keepSmartRules(int sourceRow, const QString& name,
                                const smart::SmartRules& rules) {
    auto info = smart::writeSmartInfo(rules.info);
    auto criteria = smart::writeSmartCriteria(rules.criteria);
    int row = sourceRow;
    if (row < 0) {
        // The row of the new playlist is needed below to select it.
        row = library_.addSmartPlaylist(name.toStdString(), std::move(info), std::move(criteria));
    } else {
        library_.setSmartRules(row, std::move(info), std::move(criteria));
        // An edit that changes only the rules does no rename.
        if (library_.playLists()[static_cast<std::size_t>(row)].properties().pname !=
            name.toStdString())
            library_.renamePlaylist(row, name.toStdString());
    }
    qCDebug(smartLog, "kept the rules of smart playlist \"%s\"", qUtf8Printable(name));
    // Its songs at once, not after the pause that gathers a burst of edits.
    smartRefresh_->refreshNow();
    // The source list is reloaded before selecting, since a playlist just added isn't among its
    // rows until then. The song table follows, as refreshNow may have changed the songs it shows.
    sourceList->reloadData();
    sourceList->selectRow(row, false);
    mainList->reloadData();
    updateStatusLine();
}

} // namespace quavera
