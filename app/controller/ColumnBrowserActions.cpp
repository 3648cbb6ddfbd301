/*
 * Connects the column browser's panes and menu items to the library's shown list, and keeps their
 * state between starts. The library filters through columnBrowser_ while the browser is shown, and
 * through nothing while it is hidden. A click in a pane or a change of panes ends in
 * browseChoiceChanged, which has the library filter again while the selection is followed. The
 * panes are restored during wiring, but the chosen values wait for restoreBrowserChoices, which
 * needs a library.
 */
#include "app/browse/BrowseNames.h"
#include "app/controller/Controller.h"
#include "app/ui/ColumnBrowserView.h"

#include <QAction>
#include <QPointer>
#include <QSplitter>

namespace quavera {

namespace {

// The order of the menu's items and of the panes.
constexpr BrowseField kMenuFields[] = {BrowseField::Genre, BrowseField::Grouping,
                                       BrowseField::Composer, BrowseField::Artist,
                                       BrowseField::Album};

} // namespace

void Controller::wireColumnBrowser() {
    columnBrowserView_ = new ColumnBrowserView(columnBrowser_);
    columnBrowserView_->hide();
    browseSplit->insertWidget(0, columnBrowserView_);
    browseSplit->setSizes({160, 440});
    // columnBrowser_ keeps this callback and the splitter owns the view, so the view may be
    // deleted first. The QPointer is then null and the call does nothing.
    QPointer<ColumnBrowserView> view = columnBrowserView_;
    columnBrowser_.setChanged([view] {
        if (view)
            view->showBrowser();
    });
    connect(columnBrowserView_, &ColumnBrowserView::choiceChanged, this,
            [this] { browseChoiceChanged(); });

    // Names that match no field are skipped. If none is left, the browser keeps the fields it
    // already has.
    std::vector<BrowseField> fields;
    for (const QString& name : viewState_.columnBrowserPanes())
        if (const std::optional<BrowseField> field = fieldNamed(name))
            fields.push_back(*field);
    if (!fields.empty())
        columnBrowser_.setFields(fields);
    for (std::size_t f = 0; f < std::size(kMenuFields); ++f) {
        QAction* action = menu.browserFields[f];
        const auto& shown = columnBrowser_.fields();
        action->setChecked(std::find(shown.begin(), shown.end(), kMenuFields[f]) != shown.end());
        // Listens to triggered, which setChecked does not emit, so check marks set by code do not
        // call chooseBrowserFields again.
        connect(action, &QAction::triggered, this, [this] { chooseBrowserFields(); });
    }
    connect(menu.columnBrowser, &QAction::toggled, this,
            [this](bool shown) { showColumnBrowser(shown); });
    menu.columnBrowser->setChecked(viewState_.columnBrowserShown());
}

void Controller::showColumnBrowser(bool shown) {
    columnBrowserView_->setVisible(shown);
    followingSelection([&] { library_.setShownFilter(shown ? &columnBrowser_ : nullptr); });
    updateStatusLine();
}

void Controller::chooseBrowserFields() {
    // Panes follow the menu's order, not the order of clicks: checking Album and then Genre gives
    // Genre, Album.
    std::vector<BrowseField> fields;
    for (std::size_t f = 0; f < std::size(kMenuFields); ++f)
        if (menu.browserFields[f]->isChecked())
            fields.push_back(kMenuFields[f]);
    // At least one pane: the last one unchecked stays.
    if (fields.empty()) {
        // The browser still has its old fields here. If Artist was the one pane and is unchecked,
        // front() is Artist and its item is checked again.
        for (std::size_t f = 0; f < std::size(kMenuFields); ++f)
            if (kMenuFields[f] == columnBrowser_.fields().front())
                menu.browserFields[f]->setChecked(true);
        return;
    }
    columnBrowser_.setFields(fields);
    browseChoiceChanged();
}

void Controller::browseChoiceChanged() {
    followingSelection([&] { library_.shownFilterChanged(); });
    updateStatusLine();
}

void Controller::saveColumnBrowser() {
    viewState_.setColumnBrowserShown(menu.columnBrowser->isChecked());
    QStringList panes;
    for (const BrowseField field : columnBrowser_.fields())
        panes << fieldName(field);
    viewState_.setColumnBrowserPanes(panes);
    // Choices are stored under the field's name, so they stay with it when panes move. A pane
    // without a choice stores an empty list, which replaces an older choice.
    for (std::size_t p = 0; p < columnBrowser_.fields().size(); ++p) {
        QStringList choices;
        for (const PaneValue& value : columnBrowser_.selectedValues(p))
            choices << choiceText(value);
        viewState_.setColumnBrowserChoices(fieldName(columnBrowser_.fields()[p]), choices);
    }
}

void Controller::restoreBrowserChoices() {
    if (!menu.columnBrowser->isChecked())
        return;
    for (std::size_t p = 0; p < columnBrowser_.fields().size(); ++p) {
        std::vector<PaneValue> values;
        // Texts that cannot be read back as a value are dropped, and a pane left with none is not
        // touched.
        for (const QString& text :
             viewState_.columnBrowserChoices(fieldName(columnBrowser_.fields()[p])))
            if (const std::optional<PaneValue> value = choiceFromText(text))
                values.push_back(*value);
        if (!values.empty())
            columnBrowser_.selectValues(p, values);
    }
    browseChoiceChanged();
}

} // namespace quavera
