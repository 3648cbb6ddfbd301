#pragma once
// The column browser above the song table: one list per pane of the browser, side by side.
// A click chooses rows in the browser; the browser's rows and choices are then shown again.

#include "app/browse/ColumnBrowser.h"

#include <QWidget>
#include <vector>

class QSplitter;
class QTableView;

namespace quavera {

class BrowserPaneModel;

class ColumnBrowserView : public QWidget {
    Q_OBJECT
public:
    explicit ColumnBrowserView(ColumnBrowser& browser, QWidget* parent = nullptr);

    // A list per pane of the browser's fields.
    void rebuildPanes();
    // The browser's rows and choices shown again (a list per pane again when its fields
    // changed); while a pane's click is being chosen, only the panes after it, whose rows it
    // changed.
    void showBrowser();
    // The list of a pane, for the controller and the tests.
    QTableView* paneView(std::size_t pane) const { return panes_[pane].view; }

Q_SIGNALS:
    // The user chose other rows in a pane; the browser holds them already.
    void choiceChanged();

private:
    struct Pane {
        QTableView* view = nullptr;
        BrowserPaneModel* model = nullptr;
    };
    void showPane(std::size_t pane);
    void paneClicked(std::size_t pane);

    ColumnBrowser& browser_;
    QSplitter* splitter_ = nullptr;
    std::vector<Pane> panes_;
    std::vector<BrowseField> shownFields_;
    // The pane whose click is being chosen; the panes up to it stay as the user left them.
    std::size_t choosing_ = 0;
    bool isChoosing_ = false;
};

} // namespace quavera
