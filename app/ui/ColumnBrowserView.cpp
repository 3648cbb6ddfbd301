/*
 * Shows the browser's panes side by side and carries clicks back to it. paneClicked turns selected
 * table rows into browser rows and passes them to browser_.select; showBrowser goes the other way
 * and fills the lists from the browser. A showBrowser call that arrives while select runs finds
 * isChoosing_ set and starts after the clicked pane. Table rows are one higher than browser rows,
 * because "All" stands at 0.
 */
#include "app/ui/ColumnBrowserView.h"

#include "app/ui/BrowserPaneModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>

namespace quavera {

namespace {

QTableView* paneList(BrowseField field) {
    auto* view = new QTableView;
    view->setAccessibleName(paneTitle(field));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets one line of text plus 4 pixels, so no row is measured by its content.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionsClickable(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

} // namespace

ColumnBrowserView::ColumnBrowserView(ColumnBrowser& browser, QWidget* parent)
    : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("columnBrowser"));
    setAccessibleName(tr("Column Browser"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_);
    rebuildPanes();
}

void ColumnBrowserView::rebuildPanes() {
    // The view goes before the model it reads from. Deleting the view also takes it out of the
    // splitter.
    for (Pane& pane : panes_) {
        delete pane.view;
        delete pane.model;
    }
    panes_.clear();
    const std::vector<BrowseField>& fields = browser_.fields();
    shownFields_ = fields;
    for (std::size_t p = 0; p < fields.size(); ++p) {
        Pane pane;
        pane.view = paneList(fields[p]);
        pane.model = new BrowserPaneModel(browser_, p, this);
        // Must come before the lines below: setModel creates the selection model they connect to
        // and the header sections whose resize modes they set.
        pane.view->setModel(pane.model);
        pane.view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        pane.view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        // The pane's number is captured, not its address, since panes_ may move its elements as it
        // grows.
        connect(pane.view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, p] { paneClicked(p); });
        splitter_->addWidget(pane.view);
        panes_.push_back(pane);
    }
    // shownFields_ equals the browser's fields by now, so this call fills the panes and does not
    // come back here.
    showBrowser();
}

void ColumnBrowserView::showBrowser() {
    if (shownFields_ != browser_.fields()) {
        rebuildPanes();
        return;
    }
    // After a click in the last pane, first equals the number of panes and nothing is refilled.
    const std::size_t first = isChoosing_ ? choosing_ + 1 : 0;
    for (std::size_t p = first; p < panes_.size(); ++p) {
        showPane(p);
    }
}

void ColumnBrowserView::showPane(std::size_t pane) {
    Pane& shown = panes_[pane];
    // Without this, the select below would run paneClicked and choose again. The table model's own
    // signals still go out, so the view learns of the reset.
    const QSignalBlocker quiet(shown.view->selectionModel());
    shown.model->reset();
    std::vector<std::size_t> rows = browser_.selectedRows(pane);
    QItemSelection selection;
    // "All" stands for no choice; the browser's rows follow it in the list.
    if (rows.empty()) {
        rows.push_back(0);
    } else {
        // Browser rows 0 and 2 become table rows 1 and 3.
        for (std::size_t& row : rows) {
            ++row;
        }
    }
    for (const std::size_t row : rows) {
        const int r = static_cast<int>(row);
        selection.select(shown.model->index(r, 0), shown.model->index(r, 1));
    }
    shown.view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Moves the keyboard's starting point to the first chosen row; NoUpdate leaves the selection
    // just made as it is.
    shown.view->selectionModel()->setCurrentIndex(shown.model->index(static_cast<int>(rows[0]), 0),
                                                  QItemSelectionModel::NoUpdate);
}

// The browser's earlier choice is read before select is called, since it tells which of "All" and
// the values was there first.
void ColumnBrowserView::paneClicked(std::size_t pane) {
    std::vector<std::size_t> chosen;
    bool all = false;
    for (const QModelIndex& index : panes_[pane].view->selectionModel()->selectedRows()) {
        if (index.row() == 0) {
            all = true;
        } else {
            chosen.push_back(static_cast<std::size_t>(index.row() - 1));
        }
    }
    // "All" beside values: the newer click wins, values added to "All" or "All" clicked.
    const bool wasAll = browser_.selectedRows(pane).empty();
    if (all && !chosen.empty() && !wasAll) {
        chosen.clear();
    }
    // The flag covers the select call alone. A listener of choiceChanged that calls showBrowser
    // therefore refills every pane.
    isChoosing_ = true;
    choosing_ = pane;
    browser_.select(pane, chosen);
    isChoosing_ = false;
    if (all == !chosen.empty()) {
        showPane(pane);
    }
    Q_EMIT choiceChanged();
}

} // namespace quavera
